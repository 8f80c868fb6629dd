/*
 * Maps the program's own prompt enums onto Qt's message boxes and standard dialogs, each parented
 * to the widget given at construction, and turns each answer back into the caller's terms. A
 * cancelled question comes back as an empty optional, so callers never handle Qt's return codes or
 * empty strings themselves. Every dialog runs modally through exec or a static Qt call, so each
 * method returns only once the user has answered.
 */
#include "prompts.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace vistrel {

namespace {

// None has no Qt icon of its own; it and any value outside the enum fall past the switch to
// NoIcon.
QMessageBox::Icon ToQt(PromptIcon icon) {
    switch (icon) {
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Error:
        return QMessageBox::Critical;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Ok is left to the return after the switch, so a single Ok button is also what any unlisted value
// gets.
QMessageBox::StandardButtons ToQt(PromptButtons buttons) {
    switch (buttons) {
    case PromptButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case PromptButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

} // namespace

PromptButton TWidgetPrompts::MessageBox(const QString& text, const QString& caption,
                                        PromptIcon icon, PromptButtons buttons) {
    QMessageBox box(ToQt(icon), caption, text, ToQt(buttons), m_parent);
    // exec returns the standard button pressed; Cancel has no case of its own and joins the close
    // box in the default branch.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return PromptButton::Yes;
    case QMessageBox::No:
        return PromptButton::No;
    case QMessageBox::Ok:
        return PromptButton::Ok;
    default:
        // The close box and Escape answer as Cancel, or as the only button there is.
        return buttons == PromptButtons::Ok ? PromptButton::Ok : PromptButton::Cancel;
    }
}

std::optional<QString> TWidgetPrompts::InputQuery(const QString& caption, const QString& prompt,
                                                  const QString& value) {
    // getText sets accepted; an accepted empty text still comes back as an empty string rather
    // than as nothing.
    bool accepted = false;
    const QString text =
        QInputDialog::getText(m_parent, caption, prompt, QLineEdit::Normal, value, &accepted);
    return accepted ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QString> TWidgetPrompts::OpenFileName(const TOpenFileRequest& request) {
    const QString name =
        QFileDialog::getOpenFileName(m_parent, request.title, request.fileName, request.filter);
    // getOpenFileName gives an empty string when cancelled, so emptiness is the only sign of no
    // choice.
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

std::optional<QString> TWidgetPrompts::SaveFileName(const TSaveFileRequest& request) {
    // A dialog object instead of the static call, so that the default suffix and the overwrite
    // option can be set; the proposed name, folder included, reaches it through selectFile.
    QFileDialog dialog(m_parent, request.title, QString(), request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // The option is inverted: a caller that asks about replacing itself (askBeforeReplacing false)
    // gets a dialog that stays silent.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.askBeforeReplacing);
    dialog.selectFile(request.fileName);
    // The emptiness check keeps constFirst from reading an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QFont> TWidgetPrompts::ChooseFont(const QFont& initial) {
    bool accepted = false;
    const QFont font = QFontDialog::getFont(&accepted, initial, m_parent);
    // getFont returns a font even when cancelled, so only accepted decides.
    return accepted ? std::optional<QFont>(font) : std::nullopt;
}

bool TWidgetPrompts::ShowDialog(QDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

} // namespace vistrel
