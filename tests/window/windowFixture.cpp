/*
 * Builds the real main window over the fixture's temporary folder and sends its questions to the
 * scripted prompts, so a test can answer start-up before calling Start or let the constructor call
 * it at once. The remaining helpers act on the window as a user would, finding widgets by their
 * object names, or read back what it shows.
 */
#include "windowFixture.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace vistrel::testing {

WindowFixture::WindowFixture(const QStringList& arguments, bool start) {
    m_window = std::make_unique<TfrmMain>(arguments, IniPath());
    // Set before Start, so every question start-up asks already reaches the script.
    m_window->SetPrompts(std::make_unique<TForwardingPrompts>(m_prompts));
    if (start)
        Start();
}

void WindowFixture::Start() {
    m_window->show();
    m_window->FormActivate();
    QApplication::processEvents();
    // The rest of the start-up, once the window has painted itself.
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_window->AfterFirstPaintDone(); }));
}

WindowFixture::~WindowFixture() {
    Destroy();
}

// Lets a test check what the window's teardown left behind; once the pointer is empty, a second
// reset does nothing.
void WindowFixture::Destroy() {
    m_window.reset();
}

QString WindowFixture::LcdFile(const QString& name, std::initializer_list<int> durations) {
    return m_folder.Write(name, LCDBytes(durations));
}

QStringList WindowFixture::ReopenItems() const {
    QStringList captions;
    const auto* reopen = m_window->findChild<QMenu*>("Reopen1");
    for (const QAction* action : reopen->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

QAction* WindowFixture::Action(const char* name) const {
    return m_window->findChild<QAction*>(name);
}

void WindowFixture::Run(const char* item) {
    // Opening the menu first is what enables its items, so the enabled check sees them as the user
    // would.
    m_window->Animation1Click();
    QAction* action = Action(item);
    ASSERT_NE(action, nullptr) << item;
    ASSERT_TRUE(action->isEnabled()) << item;
    action->trigger();
}

void WindowFixture::Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(m_window.get(), key, modifiers);
}

void WindowFixture::Tool(const char* button) {
    m_window->findChild<QToolButton*>(button)->click();
}

void WindowFixture::Drag(std::initializer_list<QPoint> pixels) {
    auto* editor = m_window->findChild<QWidget*>("pntbxEditor");
    // Each frame pixel covers 8 widget pixels, and the offset lands inside it: pixel (5,1) maps to
    // (43,13).
    const auto at = [](QPoint pixel) { return pixel * 8 + QPoint(3, 5); };
    QTest::mousePress(editor, Qt::LeftButton, {}, at(*pixels.begin()));
    for (auto p = pixels.begin() + 1; p != pixels.end(); ++p)
        QTest::mouseMove(editor, at(*p));
    QTest::mouseRelease(editor, Qt::LeftButton, {}, at(*std::prev(pixels.end())));
}

QWidget* WindowFixture::Page() const {
    return m_window->findChild<QTabWidget*>("pgcntlMain")->currentWidget();
}

std::vector<int> WindowFixture::HighlightedFrames() const {
    const int position = m_window->findChild<QScrollBar*>("scrlbrFrames")->value();
    std::vector<int> frames;
    // The scroll bar's value is the frame in slot 0, and a navy panel is highlighted: with value 3
    // and slot 1 navy, frame 4 is reported.
    for (int slot = 0; slot < 5; ++slot) {
        const auto* panel = m_window->findChild<QFrame*>(QStringLiteral("pnlFrame%1").arg(slot));
        if (!panel->isHidden() && panel->palette().color(QPalette::Window) == QColor(0, 0, 128))
            frames.push_back(position + slot);
    }
    return frames;
}

void WindowFixture::ClickSlot(int slot) {
    QTest::mouseClick(m_window->findChild<QWidget*>(QStringLiteral("pntbxFrame%1").arg(slot)),
                      Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace vistrel::testing
