#include "clipboardFormats.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace vistrel {

TClipboardFormats& TClipboardFormats::Instance() {
    // Owned by the application, which owns the clipboard it watches; there is
    // one only in a program with a GUI.
    Q_ASSERT(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr);
    static QPointer<TClipboardFormats> instance;
    if (instance.isNull())
        instance = new TClipboardFormats(QGuiApplication::instance());
    return *instance;
}

TClipboardFormats::TClipboardFormats(QObject* parent) : QObject(parent) {
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        m_formats.reset();
        emit changed();
    });
}

const QStringList& TClipboardFormats::Formats() {
    if (!m_formats) {
        // One question for the whole list: Qt asks the holder again for each
        // format looked up while it has none.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        m_formats = data != nullptr ? data->formats() : QStringList();
    }
    return *m_formats;
}

} // namespace vistrel
