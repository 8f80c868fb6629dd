#pragma once

#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QTimer;

namespace vistrel {

class IImportHost;
class TAnimationBrowser;
class TImportFrame;
class TPreviewDecoder;
struct TPreviewSource;

// The Import page's bar for a moving source (an animated picture, a clip),
// under the resulting frame: the source's length, a slider that previews any
// of its frames in the page's importer, the part to take and Insert All. It
// owns the source on show; the page places it, and repaints its picture when
// PictureShown is emitted. The pictures are decoded on a thread of their own
// (TPreviewDecoder): the slider, the buttons and the window answer while a
// long one is read, the bar says it is reading, and Cancel gives it up.
class TImportAnimationBar : public QWidget {
    Q_OBJECT

public:
    // keepStill is the dither menu's Keep Still Parts Still, read by Insert All.
    TImportAnimationBar(IImportHost& host, TImportFrame& importer, const QAction& keepStill,
                        QWidget* parent);
    ~TImportAnimationBar() override;

    // Shows the source from its first frame, put into the importer once it
    // is read; the bar becomes visible.
    void Open(TPreviewSource source, const QString& fileName, bool sequence);
    // A still picture took the source's place: the bar goes.
    void Close();
    // The moving source on show, or nullptr. It tells lengths, times and the
    // part taken; its pictures are read elsewhere.
    TAnimationBrowser* Browser() const { return m_browser.get(); }
    // A picture the slider asked for is still being read.
    bool Busy() const;
    // Gives up the picture being read: the slider goes back to the one shown.
    void btnImportPreviewCancelClick();
    // Insert All follows the document and a running Insert All.
    void UpdateButtons();

    void sldImportFrameChange(int position);
    void btnImportSetStartClick();
    void btnImportSetEndClick();
    void btnImportInsertAllClick();

signals:
    // The importer holds another frame of the source.
    void PictureShown();

private:
    void ShowRange();
    void ShowBusy(bool busy);
    void Request();
    // The position asked for, and whether it is still being read.
    void ShowRequested();
    void ShowDecoded();

    IImportHost& m_host;
    TImportFrame& m_importer;
    const QAction& m_keepStill;
    std::unique_ptr<TAnimationBrowser> m_browser;
    QString m_fileName;
    bool m_sequence = false;
    QLabel* m_lengthLabel = nullptr;
    QSlider* m_frameSlider = nullptr;
    QLabel* m_positionLabel = nullptr;
    QPushButton* m_setStart = nullptr;
    QPushButton* m_setEnd = nullptr;
    QLabel* m_rangeLabel = nullptr;
    QPushButton* m_insertAll = nullptr;
    QProgressBar* m_busyBar = nullptr;
    QPushButton* m_cancel = nullptr;
    // The busy signs wait a moment: a picture read at once does not flicker them.
    QTimer* m_busyTimer = nullptr;
    // Tries again to show a picture that came while the importer was busy.
    QTimer* m_retryTimer = nullptr;

    // The picture on show belongs to this source (Insert All takes the
    // window placed on it), and the slider position it shows.
    bool m_pictureShown = false;
    int m_shownPosition = 0;
    // An answer that waits for the importer.
    struct TDecoded {
        int Position = 0;
        QImage Picture;
        QString Error;
    };
    std::unique_ptr<TDecoded> m_decoded;
    std::unique_ptr<TPreviewDecoder> m_decoder;
};

} // namespace vistrel
