/*
 * Builds the bar that previews a moving source and hands a chosen part of it to the host. Open
 * splits a TPreviewSource in two: its browser (TAnimationBrowser) answers lengths, times and the
 * part taken, and its reader goes to the TPreviewDecoder, which reads pictures away from the GUI
 * thread. Each slider move asks the decoder for that position. Its answer arrives through Decoded,
 * waits in m_decoded while the importer is busy, and then goes into the importer, after which
 * PictureShown tells the page to repaint. m_pictureShown and m_shownPosition record which picture
 * of the source the importer holds; Insert All and Cancel rely on them.
 */
#include "importAnimationBar.h"

#include "animationBrowser.h"
#include "importHost.h"
#include "previewDecoder.h"
#include "unitImportFrame.h"
#include "widgetColours.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace vistrel {

TImportAnimationBar::TImportAnimationBar(IImportHost& host, TImportFrame& importer,
                                         const QAction& keepStill, QWidget* parent)
    : QWidget(parent), m_host(host), m_importer(importer), m_keepStill(keepStill) {
    // The source's length, the slider with the position it shows, the part to
    // take and Insert All, one under the other.
    setObjectName(QStringLiteral("pnlImportAnimation"));
    FillBackground(this, QColor(0x80, 0x80, 0x80));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Each label goes straight into the column, in the order it is made, as white text over the
    // grey fill.
    const auto label = [this, column](const char* name) {
        auto* item = new QLabel(this);
        item->setObjectName(QLatin1String(name));
        item->setStyleSheet(QStringLiteral("color: white"));
        column->addWidget(item);
        return item;
    };
    // Buttons never take focus, so keys stay with the page. A click calls the given member through
    // its pointer, so each button only needs its handler named.
    const auto push = [this](const char* name, const QString& caption,
                             void (TImportAnimationBar::*handler)()) {
        auto* item = new QPushButton(caption, this);
        item->setObjectName(QLatin1String(name));
        item->setFocusPolicy(Qt::NoFocus);
        connect(item, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        return item;
    };
    m_lengthLabel = label("lblImportLength");
    m_frameSlider = new QSlider(Qt::Horizontal, this);
    m_frameSlider->setObjectName(QStringLiteral("sldImportFrame"));
    m_frameSlider->setToolTip(QStringLiteral("Frame to preview"));
    column->addWidget(m_frameSlider);
    // The position, and while its picture is read, a busy bar and Cancel;
    // hidden, they keep their room, so that nothing below moves.
    m_positionLabel = label("lblImportPosition");
    // label() has already put the position label into the column. It is taken out again so it can
    // share one row with the busy bar and Cancel.
    column->removeWidget(m_positionLabel);
    auto* positionRow = new QHBoxLayout;
    positionRow->setSpacing(4);
    positionRow->addWidget(m_positionLabel, 1);
    m_busyBar = new QProgressBar(this);
    m_busyBar->setObjectName(QStringLiteral("prgrsbrImportPreview"));
    // A range of 0 to 0 makes a busy bar with no amount shown, since the decoder reports no
    // progress.
    m_busyBar->setRange(0, 0);
    m_busyBar->setTextVisible(false);
    m_busyBar->setFixedSize(60, 12);
    m_busyBar->setToolTip(QStringLiteral("Reading the frame to preview"));
    m_cancel = push("btnImportPreviewCancel", QStringLiteral("Cancel"),
                    &TImportAnimationBar::btnImportPreviewCancelClick);
    m_cancel->setToolTip(QStringLiteral("Stop reading the frame; the one shown stays"));
    for (QWidget* busy : {static_cast<QWidget*>(m_busyBar), static_cast<QWidget*>(m_cancel)}) {
        QSizePolicy policy = busy->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        busy->setSizePolicy(policy);
        busy->hide();
        positionRow->addWidget(busy);
    }
    column->addLayout(positionRow);
    auto* ends = new QHBoxLayout;
    ends->setSpacing(4);
    m_setStart = push("btnImportSetStart", QStringLiteral("Set &Start"),
                      &TImportAnimationBar::btnImportSetStartClick);
    m_setStart->setToolTip(QStringLiteral("The part taken starts at the frame shown"));
    m_setEnd = push("btnImportSetEnd", QStringLiteral("Set E&nd"),
                    &TImportAnimationBar::btnImportSetEndClick);
    m_setEnd->setToolTip(QStringLiteral("The part taken ends with the frame shown"));
    ends->addWidget(m_setStart);
    ends->addWidget(m_setEnd);
    ends->addStretch(1);
    column->addLayout(ends);
    m_rangeLabel = label("lblImportRange");
    m_rangeLabel->setWordWrap(true);
    m_insertAll = push("btnImportInsertAll", QStringLiteral("Insert A&ll"),
                       &TImportAnimationBar::btnImportInsertAllClick);
    m_insertAll->setToolTip(QStringLiteral("Insert the part taken after the current frame"));
    auto* insertRow = new QHBoxLayout;
    insertRow->addWidget(m_insertAll);
    insertRow->addStretch(1);
    column->addLayout(insertRow);
    column->addStretch(1);

    // Fires 250 ms after the decoder turns busy. If the read is still going then, the busy bar and
    // Cancel appear and the position label gets its reading note. When a read ends sooner,
    // ShowBusy stops this timer, so nothing appears.
    m_busyTimer = new QTimer(this);
    m_busyTimer->setSingleShot(true);
    m_busyTimer->setInterval(250);
    connect(m_busyTimer, &QTimer::timeout, this, [this] {
        m_busyBar->setVisible(m_decoder->Busy());
        m_cancel->setVisible(m_decoder->Busy());
        ShowRequested();
    });
    // Fires 40 ms later to try the waiting answer again. ShowDecoded starts it again each time the
    // importer is still busy, so it keeps polling until a rescale is over.
    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(40);
    connect(m_retryTimer, &QTimer::timeout, this, &TImportAnimationBar::ShowDecoded);

    m_decoder = std::make_unique<TPreviewDecoder>();
    connect(m_decoder.get(), &TPreviewDecoder::BusyChanged, this, &TImportAnimationBar::ShowBusy);
    connect(m_decoder.get(), &TPreviewDecoder::Decoded, this,
            [this](int position, const QImage& picture, const QString& error,
                   const TAnimationBrowser::TTimes& times) {
                // An answer that comes after Close, when no browser is left, is dropped.
                if (!m_browser)
                    return;
                // The frame times the decoder found on its way go to the browser first, so that
                // PositionText and RangeText below already use them.
                m_browser->Learn(times);
                // A newer answer replaces one still waiting for the importer: only the latest one
                // is ever shown.
                m_decoded = std::make_unique<TDecoded>(TDecoded{position, picture, error});
                ShowDecoded();
                // Frame times read on the way may name the ends of the part taken.
                ShowRange();
            });
    connect(m_frameSlider, &QSlider::valueChanged, this,
            &TImportAnimationBar::sldImportFrameChange);
    // Hidden until Open gives it a source.
    hide();
}

// The decoder goes first: its thread is done before the rest is taken down.
TImportAnimationBar::~TImportAnimationBar() {
    m_decoder.reset();
}

void TImportAnimationBar::Open(TPreviewSource source, const QString& fileName, bool sequence) {
    // Any retry and any answer from the previous source are dropped before the new source is in
    // place, so no picture of the old source reaches the importer.
    m_retryTimer->stop();
    m_decoded.reset();
    m_browser = std::move(source.Shown);
    m_decoder->Read(std::move(source.Reader));
    // The importer still holds the old picture. Until the first frame arrives, m_pictureShown
    // keeps Insert All off and stops ShowDecoded from putting the window back.
    m_pictureShown = false;
    m_shownPosition = 0;
    m_fileName = fileName;
    m_sequence = sequence;
    m_lengthLabel->setText(m_browser->Summary());
    {
        // The new source starts at its first frame, shown with the window at
        // the top-left as for any new picture.
        const QSignalBlocker quiet(m_frameSlider);
        // For example, 120 positions give a range of 0..119 and a page step of 12, while 5
        // positions give a page step of 1, because 5 / 10 is 0. The blocker keeps these settings
        // from asking for frames; Request below asks once.
        m_frameSlider->setRange(0, m_browser->Positions() - 1);
        m_frameSlider->setValue(0);
        m_frameSlider->setPageStep(std::max(m_browser->Positions() / 10, 1));
    }
    Request();
    ShowRange();
    UpdateButtons();
    show();
}

void TImportAnimationBar::Close() {
    m_retryTimer->stop();
    m_decoded.reset();
    // The decoder is given no reader, so nothing more of the closed source is asked of it.
    m_decoder->Read(nullptr);
    m_browser.reset();
    m_pictureShown = false;
    hide();
}

bool TImportAnimationBar::Busy() const {
    // A picture read but waiting for the importer is not on show yet either.
    return m_decoder->Busy() || m_decoded != nullptr;
}

void TImportAnimationBar::sldImportFrameChange(int) {
    // Every move asks anew: the newest position is read, the others are given up.
    Request();
}

void TImportAnimationBar::Request() {
    if (!m_browser)
        return;
    // The decoder is told the newest position. The label shows that position at once, and adds its
    // reading note only once the busy bar is up.
    m_decoder->Request(m_frameSlider->value());
    ShowRequested();
}

void TImportAnimationBar::ShowRequested() {
    if (!m_browser)
        return;
    const QString text = m_browser->PositionText(m_frameSlider->value());
    m_positionLabel->setText(m_busyBar->isVisible() ? QStringLiteral("%1 (reading...)").arg(text)
                                                    : text);
}

void TImportAnimationBar::ShowBusy(bool busy) {
    if (busy) {
        // The delay starts once per read: a running timer or a bar already shown is left alone, so
        // a stream of slider moves does not keep pushing the bar's appearance back.
        if (!m_busyTimer->isActive() && !m_busyBar->isVisible())
            m_busyTimer->start();
        return;
    }
    // The read is over: the pending delay is dropped and the busy signs go, whether or not they
    // had appeared.
    m_busyTimer->stop();
    m_busyBar->hide();
    m_cancel->hide();
}

void TImportAnimationBar::btnImportPreviewCancelClick() {
    // Only a read in progress is cancelled. Done calls this as well, at a time when nothing may be
    // running.
    if (!m_browser || !m_decoder->Busy())
        return;
    m_decoder->Cancel();
    // The slider and its label say what the picture on show is.
    {
        const QSignalBlocker quiet(m_frameSlider);
        // The slider is blocked so that setting it back does not request that frame again.
        m_frameSlider->setValue(m_shownPosition);
    }
    const QString text = m_browser->PositionText(m_shownPosition);
    // When no picture of this source has been shown yet, the slider sits at m_shownPosition (0
    // after Open) while the importer holds another picture, and the label says so.
    m_positionLabel->setText(m_pictureShown ? text : QStringLiteral("%1: not read").arg(text));
}

void TImportAnimationBar::ShowDecoded() {
    if (!m_decoded || !m_browser)
        return;
    // A rescale running lets events run: the picture is shown when it is over.
    if (m_importer.Busy()) {
        m_retryTimer->start();
        return;
    }
    // Moved out, so m_decoded is empty again and Busy turns false once the decoder is idle. The
    // answer is freed when this call returns.
    const std::unique_ptr<TDecoded> decoded = std::move(m_decoded);
    const QString text = m_browser->PositionText(decoded->Position);
    // A null picture means the read failed. The label gives the error, and the importer and
    // m_shownPosition stay with the picture already shown.
    if (decoded->Picture.isNull()) {
        m_positionLabel->setText(QStringLiteral("%1: %2").arg(text, decoded->Error));
        return;
    }
    m_positionLabel->setText(text);
    m_shownPosition = decoded->Position;
    // The same image already in the importer (equal cache key) is not set again, which would only
    // repeat the rescale.
    if (decoded->Picture.cacheKey() == m_importer.SourceImage().cacheKey())
        return;
    // The frames of a source share one size: the window stays where it was
    // put, once a picture of the source is in.
    const QPoint window = m_importer.GrabRect().topLeft();
    // The window's place was read before SetPicture and is put back afterwards, but only when
    // SetPicture succeeds and a picture of this source was already shown. The first frame keeps
    // wherever SetPicture puts the window.
    if (m_importer.SetPicture(decoded->Picture) && m_pictureShown)
        m_importer.MoveWindowTo(window);
    m_pictureShown = true;
    UpdateButtons();
    emit PictureShown();
}

void TImportAnimationBar::ShowRange() {
    if (!m_browser)
        return;
    m_rangeLabel->setText(m_browser->RangeText());
}

void TImportAnimationBar::btnImportSetStartClick() {
    if (!m_browser)
        return;
    // The start is taken from the slider's position, which may still be being read, not from
    // m_shownPosition.
    m_browser->SetStart(m_frameSlider->value());
    ShowRange();
}

void TImportAnimationBar::btnImportSetEndClick() {
    if (!m_browser)
        return;
    m_browser->SetEnd(m_frameSlider->value());
    ShowRange();
}

void TImportAnimationBar::UpdateButtons() {
    // Insert All needs a picture of this source in the importer (it takes the window placed on
    // it), room in the document for a frame, and no Insert All already running.
    m_insertAll->setEnabled(m_browser && m_pictureShown && m_host.CanInsertFrame() &&
                            !m_host.AnimationImportRunning());
}

void TImportAnimationBar::btnImportInsertAllClick() {
    // The button is updated first, so the current state of the document decides, not the state at
    // the last update.
    UpdateButtons();
    if (!m_browser || m_importer.Busy() || !m_insertAll->isEnabled())
        return;
    // Every option is read at the moment of the click, from the importer, the dither menu's action
    // and the browser. The host gets the file name and sequence flag, not the bar's open source.
    TAnimationImportOptions options;
    options.Scale = m_importer.Scale();
    options.Method = m_importer.Method();
    options.Threshold = m_importer.Threshold();
    options.Window = m_importer.GrabRect().topLeft();
    options.Start = m_browser->RangeStart();
    options.End = m_browser->RangeEnd();
    options.KeepStill = m_keepStill.isChecked();
    m_host.InsertAnimation(m_fileName, m_sequence, options);
    // Updated again afterwards, because the call may have started a run that turns Insert All off.
    UpdateButtons();
}

} // namespace vistrel
