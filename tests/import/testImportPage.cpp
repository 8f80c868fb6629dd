/*
 * Tests for the import page, each run against a FakeImportHost that stands in for the main window
 * and records prompts, messages, file dialogs, inserts, replacements and exports. A test queues
 * its answers in host.prompts, then triggers menu actions or clicks buttons that it finds by
 * object name. It reads the results back from the page's labels and widgets and from
 * page.Importer(). Moving pictures are previewed on another thread, so tests call Settle or wait
 * on PreviewBusy before checking what is shown. SlowGif writes a large many-frame GIF so that a
 * far frame takes long enough to read that the page can be tested while it is busy.
 */
#include "fakeImportHost.h"
#include "importPage.h"
#include "paintBox.h"
#include "pictureFixtures.h"

#include <QAction>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

// The page over a fake window, shown at the size of the window's page, with a
// picture file in a temporary folder.
class ImportPage : public ::testing::Test {
protected:
    // The page has to be shown: the visibility checks below, such as those on the progress bar and
    // the animation bar, only hold for a widget that is on screen, and 600 x 300 gives the layout
    // a fixed size to check against.
    ImportPage() {
        page.resize(600, 300);
        page.show();
    }

    // Qt picks the file format from the extension. The result of save is not checked, so a failed
    // write only shows up later, when ImportPicture returns false.
    QString WritePicture(const char* name, const QImage& picture) {
        const QString path = folder.filePath(name);
        picture.save(path);
        return path;
    }

    // findChild returns null when no action has this name, and callers call through the result
    // directly, so a misspelt name crashes the test rather than failing it.
    QAction* Item(const char* name) { return page.findChild<QAction*>(name); }
    // Returns the first checked name in this order, or an empty string when none is checked, so a
    // test comparing against one name also catches the case where no scale item is checked.
    QString CheckedScale() {
        for (const char* name :
             {"mnuitmScale100", "mnuitmScale75", "mnuitmScale50", "mnuitmScale25", "mnuitmScale10",
              "mnuitmScaleToFit", "mnuitmScaleCustom"})
            if (Item(name)->isChecked())
                return name;
        return {};
    }
    // Each call overwrites the same picture.png, so a test can load several pictures in turn
    // without leaving files behind.
    bool Loads(const QImage& picture) {
        return page.ImportPicture(WritePicture("picture.png", picture));
    }
    // The slider's picture, read on the preview's thread, has come.
    void Settle() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !page.PreviewBusy(); }, 20000));
    }

    // Members are destroyed in reverse order: page goes first, before the host it was built on,
    // and the folder goes last, after nothing refers to its files.
    QTemporaryDir folder;
    FakeImportHost host;
    TImportPage page{host};
};

// 192 x 128: black left half, white right half.
QImage Halves() {
    // Columns 0 to 95 are black and 96 to 191 white, so a frame taken at a known column shows a
    // known number of black columns.
    QImage picture = Filled(192, 128, qRgb(255, 255, 255));
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 96; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0));
    return picture;
}

} // namespace

// Each case builds its own host and page, so the prompt and message lists start empty and every
// count below is for this one case only.
TEST_F(ImportPage, CustomScaleAnswers) {
    struct Case {
        // answer std::nullopt stands for a cancelled prompt; scale is what the importer uses,
        // importScale what the page reports.
        const char* before; // the item in force before Custom is chosen
        std::optional<QString> answer;
        const char* checked;
        QString caption;
        int scale;
        int importScale;
        bool error;
    };
    // Compared as exact text, so any change to the wording of the message fails this test.
    const QString invalid = QStringLiteral("Invalid scale factor - must be between 1% and 100%.");
    const Case cases[] = {
        {"mnuitmScale100", QStringLiteral("95%"), "mnuitmScaleCustom", "Custom (95%)", 95, 95,
         false},
        {"mnuitmScale100", QStringLiteral("95"), "mnuitmScaleCustom", "Custom (95%)", 95, 95,
         false},
        {"mnuitmScale100", QStringLiteral("50"), "mnuitmScale50", "Custom", 50, 50, false},
        {"mnuitmScale100", QStringLiteral("0"), "mnuitmScale100", "Custom", 100, 100, true},
        {"mnuitmScale75", QStringLiteral("150"), "mnuitmScale75", "Custom", 75, 100, true},
        // To Fit has no percentage to fall back on: nothing changes.
        {"mnuitmScaleToFit", QStringLiteral("abc"), "mnuitmScaleToFit", "Custom",
         TImportFrame::ScaleToFit, 100, true},
        {"mnuitmScaleToFit", std::nullopt, "mnuitmScaleToFit", "Custom", TImportFrame::ScaleToFit,
         100, false},
    };
    for (const Case& c : cases) {
        FakeImportHost fresh;
        TImportPage tested(fresh);
        // A picture is loaded first so that changing the scale has something to rescale.
        ASSERT_TRUE(tested.ImportPicture(WritePicture("scale.png", Halves())));
        tested.findChild<QAction*>(c.before)->trigger();
        // The answer and the expected error are queued before the trigger, because the fake host
        // hands them out while the page's handler runs.
        fresh.prompts.inputAnswers.push_back(c.answer);
        if (c.error)
            fresh.prompts.ExpectError(invalid);
        tested.findChild<QAction*>("mnuitmScaleCustom")->trigger();

        const std::string label = c.before + std::string(" then ") +
                                  c.answer.value_or(QStringLiteral("<cancel>")).toStdString();
        // Exactly one prompt is shown. In every case the offered value is 100%, whether the item
        // in force was 100, 75 or To Fit.
        ASSERT_EQ(fresh.prompts.inputs.size(), 1u) << label;
        EXPECT_EQ(fresh.prompts.inputs[0].prompt,
                  "Enter custom scale factor as percentage (i.e. 95%):");
        EXPECT_EQ(fresh.prompts.inputs[0].value, "100%") << label;
        // Checks all five items, so exactly one, c.checked, may be checked. An answer of 50 checks
        // the 50% item itself and leaves the Custom caption plain.
        for (const char* name : {"mnuitmScale100", "mnuitmScale75", "mnuitmScale50",
                                 "mnuitmScaleToFit", "mnuitmScaleCustom"})
            EXPECT_EQ(tested.findChild<QAction*>(name)->isChecked(), name == std::string(c.checked))
                << label << ": " << name;
        EXPECT_EQ(tested.findChild<QAction*>("mnuitmScaleCustom")->text(), c.caption) << label;
        // After the rejected 150, the importer keeps 75 while ImportScale reads 100. These two are
        // different values and are checked separately.
        EXPECT_EQ(tested.Importer().Scale(), c.scale) << label;
        EXPECT_EQ(tested.ImportScale(), c.importScale) << label;
        EXPECT_EQ(fresh.prompts.MessageTexts(), c.error ? QStringList{invalid} : QStringList())
            << label;
    }
}

// The first answer, 33, gives 192 x 0.33 = 63.36 and 128 x 0.33 = 42.24, so the picture is 63 x
// 42. The second prompt offers 33% and is cancelled, which leaves Custom checked with its value.
TEST_F(ImportPage, ACancelledCustomScaleKeepsTheCustomScaleInForce) {
    ASSERT_TRUE(Loads(Halves()));
    host.prompts.inputAnswers = {QStringLiteral("33"), std::nullopt};
    Item("mnuitmScaleCustom")->trigger();
    EXPECT_EQ(page.Importer().Scaled().size(), QSize(63, 42));
    Item("mnuitmScaleCustom")->trigger();
    EXPECT_EQ(host.prompts.inputs.back().value, "33%");
    EXPECT_EQ(CheckedScale(), "mnuitmScaleCustom");
    EXPECT_EQ(Item("mnuitmScaleCustom")->text(), "Custom (33%)");
    EXPECT_EQ(page.Importer().Scale(), 33);
}

// 0 and 255 are the ends of the range. 256, -1 and text are each refused with the same message and
// keep 128, while a cancel keeps 128 without any message.
TEST_F(ImportPage, ThresholdAnswers) {
    struct Case {
        std::optional<QString> answer;
        int threshold;
        QString caption;
        bool error;
    };
    const Case cases[] = {
        {QStringLiteral("200"), 200, "Set &Threshold (200)", false},
        {QStringLiteral("0"), 0, "Set &Threshold (0)", false},
        {QStringLiteral("256"), 128, "Set &Threshold (128)", true},
        {QStringLiteral("-1"), 128, "Set &Threshold (128)", true},
        {QStringLiteral("twelve"), 128, "Set &Threshold (128)", true},
        {std::nullopt, 128, "Set &Threshold (128)", false},
    };
    for (const Case& c : cases) {
        FakeImportHost fresh;
        TImportPage tested(fresh);
        fresh.prompts.inputAnswers.push_back(c.answer);
        if (c.error)
            fresh.prompts.ExpectError("Invalid threshold value - must be between 0 and 255.");
        tested.findChild<QAction*>("SetThreshold1")->trigger();
        const std::string label = c.answer.value_or(QStringLiteral("<cancel>")).toStdString();
        ASSERT_EQ(fresh.prompts.inputs.size(), 1u);
        EXPECT_EQ(fresh.prompts.inputs[0].prompt, "Enter dither threshold (0..255):");
        EXPECT_EQ(fresh.prompts.inputs[0].value, "128");
        EXPECT_EQ(tested.Importer().Threshold(), c.threshold) << label;
        EXPECT_EQ(tested.findChild<QAction*>("SetThreshold1")->text(), c.caption) << label;
        EXPECT_EQ(fresh.prompts.MessageTexts(),
                  c.error ? QStringList{"Invalid threshold value - must be between 0 and 255."}
                          : QStringList())
            << label;
    }
}

// At threshold 0 even the black half gives dot 0, which is the value of a white dot, so every
// output dot must be 0.
TEST_F(ImportPage, QuantizationAtThresholdZeroMakesAnAllWhiteFrame) {
    ASSERT_TRUE(Loads(Halves()));
    Item("Quantization1")->trigger();
    EXPECT_TRUE(Item("Quantization1")->isChecked());
    EXPECT_EQ(page.Importer().Method(), TImportFrame::Quantization);
    host.prompts.inputAnswers.push_back(QStringLiteral("0"));
    Item("SetThreshold1")->trigger();
    for (const std::uint8_t dot : page.Importer().OutputPixels())
        ASSERT_EQ(dot, 0);
}

// Preview scale here is 256 / 192 = 4 / 3, so the 48 x 32 frame becomes a 64 x 42 window after
// rounding down 42.67.
TEST_F(ImportPage, TheRedWindowDragsFromAnywhereOnThePictureAndOnlyOverALargerPicture) {
    auto* box = page.findChild<TPaintBox*>("pntbxImportScaled");
    ASSERT_TRUE(Loads(Halves()));
    // 192 x 128 on a 256 x 170 preview: the window is 64 x 42 preview pixels.
    ASSERT_EQ(page.Importer().WindowRect(), QRect(0, 0, 64, 42));
    // Outside the window: it moves as far as the mouse does, from where it was.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(100, 100));
    // Pressed at (100, 100), outside the window, and moved 50 to the right: the window moves by 50
    // to (50, 0).
    QTest::mouseMove(box, QPoint(150, 100));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_EQ(page.Importer().WindowRect().topLeft(), QPoint(50, 0));
    EXPECT_EQ(page.Importer().GrabRect().topLeft(), QPoint(38, 0)); // 50 / (256 / 192), rounded

    // (60, 10) lies inside the window, which now spans 50 to 114. Moving by (30, 20) puts the
    // window at (80, 20), which is 80 x 0.75 = 60 and 20 x 0.75 = 15 in picture pixels.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(60, 10));
    QTest::mouseMove(box, QPoint(90, 30));
    EXPECT_TRUE(page.Importer().Dragging());
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(90, 30));
    EXPECT_FALSE(page.Importer().Dragging());
    EXPECT_EQ(page.Importer().GrabRect(), QRect(60, 15, 48, 32));
    // 36 of the frame's columns lie on the black half.
    int lit = 0;
    for (const std::uint8_t dot : page.Importer().OutputPixels())
        lit += dot;
    // The frame covers columns 60 to 107, and of those 60 to 95 are black, which is 36 columns.
    // Each lit dot adds 1, so the total is 36 x 32.
    EXPECT_EQ(lit, 36 * 32);

    // A picture no larger than the frame shows no window to drag.
    ASSERT_TRUE(Loads(Filled(40, 20, qRgb(0, 0, 0))));
    // The 40 x 20 picture is smaller than the 48 x 32 frame, so a press anywhere starts no drag.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(page.Importer().Dragging());
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(5, 5));
}

// At 100 % a photograph's frame is a speck of the preview: the red window is
// shown at least 8 pixels a side, and the frame's position keeps its own rule.
TEST_F(ImportPage, TheRedWindowOfALargePictureStaysVisible) {
    auto* box = page.findChild<TPaintBox*>("pntbxImportScaled");
    ASSERT_TRUE(Loads(Filled(2560, 1280, qRgb(255, 255, 255))));
    // 256 x 128 preview: one preview pixel is 10 picture pixels.
    ASSERT_EQ(page.Importer().WindowRect(), QRect(0, 0, 4, 3));
    EXPECT_EQ(page.Importer().ShownWindowRect(), QRect(0, 0, 8, 8));
    // The grabbed box pixels show red on the edges of the 8 x 8 square and the white picture
    // outside it. The mask drops the alpha byte.
    const QImage shown = box->grab().toImage();
    for (const QPoint corner : {QPoint(7, 0), QPoint(0, 7), QPoint(7, 7)})
        EXPECT_EQ(shown.pixel(corner) & 0xFFFFFF, 0xFF0000u) << corner.x() << "," << corner.y();
    EXPECT_EQ(shown.pixel(12, 12) & 0xFFFFFF, 0xFFFFFFu);

    // Moved by (30, 20) from outside the window: the window goes to (30, 20), which is (300, 200)
    // in the picture. The drawn square is centred on the 4 x 3 window's middle (32, 21.5), giving
    // (28, 18).
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(100, 60));
    QTest::mouseMove(box, QPoint(130, 80));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(130, 80));
    EXPECT_EQ(page.Importer().GrabRect(), QRect(300, 200, 48, 32));
    // Grown about the window's middle, held inside the preview at its edges.
    EXPECT_EQ(page.Importer().ShownWindowRect(), QRect(28, 18, 8, 8));
    // Dragged far past the corner, the frame stops at 2560 - 48 and 1280 - 32. The drawn square
    // stops at 256 - 8 and 128 - 8.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(box, QPoint(300, 300));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(page.Importer().GrabRect().topLeft(), QPoint(2560 - 48, 1280 - 32));
    EXPECT_EQ(page.Importer().ShownWindowRect(), QRect(248, 120, 8, 8));
}

// Each caption has room inside its button at the font in use.
TEST_F(ImportPage, TheButtonCaptionsFitTheirButtonsAndTheButtonsTheStrip) {
    auto* strip = page.findChild<QWidget*>("pnlImportTool");
    for (const char* name : {"btnImportInsert", "btnImportReplace", "btnImportDone"}) {
        auto* button = page.findChild<QPushButton*>(name);
        // The & is removed because it only marks a keyboard shortcut and is not drawn. At least 8
        // pixels are required on each side of the text, and each button must sit 4 pixels inside
        // the strip.
        const int text = button->fontMetrics().horizontalAdvance(button->text().remove('&'));
        EXPECT_GE(button->width() - text, 2 * 8) << name;
        EXPECT_GE(button->x(), 4) << name;
        EXPECT_LE(button->geometry().right() + 1 + 4, strip->width()) << name;
    }
}

TEST_F(ImportPage, ThePreviewTakesTheScaledPicturesShapeAndTheFrameSitsBesideIt) {
    // A 480 x 640 portrait picture fills the 256-pixel height, 480 x 256 / 640 = 192 wide. It is
    // centred in the 256-wide space: 3 + (256 - 192) / 2 = 35.
    ASSERT_TRUE(Loads(Filled(480, 640, qRgb(0, 0, 0))));
    auto* scaled = page.findChild<QWidget*>("pnlImportScaled");
    EXPECT_EQ(scaled->geometry(), QRect(3 + (256 - 192) / 2, 3, 192, 256));
    auto* edit = page.findChild<QWidget*>("pnlImportEdit");
    auto* preview = page.findChild<QWidget*>("pnlImportPreview");
    const int right = scaled->x() + scaled->width();
    // The frame preview is centred in whatever width of the edit panel is left to the right of the
    // scaled panel.
    EXPECT_EQ(preview->geometry(), QRect(right + (edit->width() - right - 96) / 2, 99, 96, 64));
}

TEST_F(ImportPage, ALongRescaleShowsItsProgressAndIgnoresMenuCommandsUntilItEnds) {
    // 1200 x 900 at 50% is 600 x 450, which is large enough for stage 1 progress to be reported
    // more than 450 times.
    ASSERT_TRUE(Loads(Filled(1200, 900, qRgb(90, 90, 90))));
    auto* bar = page.findChild<QProgressBar*>("prgrsbrImport");
    auto* label = page.findChild<QLabel*>("lblImportProgress");
    EXPECT_FALSE(bar->isVisible());
    int shown = 0;
    // The page's own handler is kept by value and called first, so the page still updates its bar
    // and label while the test counts and meddles.
    const auto pageProgress = page.Importer().OnProgress;
    page.Importer().OnProgress = [&](int stage, int value) {
        pageProgress(stage, value);
        if (stage != 1)
            return;
        shown += bar->isVisible() && label->isVisible() && label->text() == "Working...";
        // Choices made meanwhile are not taken, and the menus keep showing what is.
        Item("mnuitmScale25")->trigger();
        Item("Bayer1")->trigger();
    };
    // Scale 25 and Bayer are triggered from inside the progress callback. Afterwards the 50% item
    // and Floyd-Steinberg, which was in force before, must still be checked and in use.
    Item("mnuitmScale50")->trigger();
    EXPECT_GT(shown, 450);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(page.Importer().Scaled().size(), QSize(600, 450));
    EXPECT_EQ(CheckedScale(), "mnuitmScale50");
    EXPECT_EQ(page.Importer().Method(), TImportFrame::FloydSteinberg);
    EXPECT_TRUE(Item("FloydSteinberg1")->isChecked());
}

TEST_F(ImportPage, InsertAndReplaceHandTheFrameToTheWindowWhenTheDocumentAllows) {
    // Replace hands the importer's output to the host once. Insert asks the host to insert and,
    // when that succeeds, also replaces, which makes the second entry.
    ASSERT_TRUE(Loads(Halves()));
    auto* insert = page.findChild<QPushButton*>("btnImportInsert");
    auto* replace = page.findChild<QPushButton*>("btnImportReplace");
    QTest::mouseClick(replace, Qt::LeftButton);
    ASSERT_EQ(host.replaced.size(), 1u);
    EXPECT_EQ(host.replaced[0], page.Importer().Output());
    QTest::mouseClick(insert, Qt::LeftButton);
    EXPECT_EQ(host.inserts, 1);
    EXPECT_EQ(host.replaced.size(), 2u);

    host.insertSucceeds = false; // the animation is full
    // When the host's insert fails, nothing is replaced.
    QTest::mouseClick(insert, Qt::LeftButton);
    EXPECT_EQ(host.inserts, 2);
    EXPECT_EQ(host.replaced.size(), 2u);

    host.canInsert = false; // no document open
    host.canReplace = false;
    // UpdateButtons reads canInsert and canReplace. Calling the click handlers directly shows that
    // they also do nothing when the buttons are disabled.
    page.UpdateButtons();
    EXPECT_FALSE(insert->isEnabled());
    EXPECT_FALSE(replace->isEnabled());
    page.btnImportInsertClick();
    page.btnImportReplaceClick();
    EXPECT_EQ(host.inserts, 2);
    EXPECT_EQ(host.replaced.size(), 2u);

    QTest::mouseClick(page.findChild<QPushButton*>("btnImportDone"), Qt::LeftButton);
    EXPECT_EQ(host.importDone, 1);
}

TEST_F(ImportPage, AnUnreadablePictureIsReportedAndThePageKeepsItsPicture) {
    ASSERT_TRUE(Loads(Halves()));
    EXPECT_EQ(host.importPageShown, 1);
    // The first 100 bytes of a JPEG are not a readable picture. The message is checked only by its
    // prefix, since the reason that follows comes from the picture reader.
    const QString broken = folder.filePath("broken.jpg");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(JpegBytes(Halves()).left(100));
    file.close();
    host.prompts.fileAnswers.push_back(broken);
    host.prompts.ExpectError("Unable to open broken.jpg: ");
    page.Import1Click();
    ASSERT_EQ(host.prompts.messages.size(), 1u);
    EXPECT_TRUE(host.prompts.messages[0].text.startsWith("Unable to open broken.jpg: "))
        << host.prompts.messages[0].text.toStdString();
    EXPECT_EQ(host.prompts.messages[0].caption, "Error");
    // The failed load neither shows the page again nor replaces the 192 x 128 picture that was
    // already loaded.
    EXPECT_EQ(host.importPageShown, 1);
    EXPECT_EQ(page.Importer().SourceImage().size(), QSize(192, 128));
}

TEST_F(ImportPage, AStillWebPPictureImportsAsThePngOfItDoes) {
    ASSERT_TRUE(Loads(Halves()));
    // The output from the PNG is kept so that the WebP of the same pixels can be compared with it
    // dot for dot.
    const auto fromPng = page.Importer().Output();
    QImageWriter writer(folder.filePath("halves.webp"), "webp");
    writer.setQuality(100); // lossless
    ASSERT_TRUE(writer.write(Halves())) << writer.errorString().toStdString();
    ASSERT_TRUE(page.ImportPicture(folder.filePath("halves.webp")));
    EXPECT_EQ(page.Importer().SourceImage().size(), QSize(192, 128));
    EXPECT_EQ(page.Importer().Output(), fromPng);
    // Each successful load counts a showing of the page: once for the PNG and once for the WebP.
    EXPECT_EQ(host.importPageShown, 2);
    EXPECT_TRUE(host.prompts.messages.empty());
}

TEST_F(ImportPage, ExportWritesTheEditorsFrameAsABmp) {
    // A white 48 x 32 frame with one black pixel at (5, 6), so the written file can be checked at
    // that pixel and at its neighbour.
    host.workBitmap = Filled(48, 32, qRgb(255, 255, 255));
    host.workBitmap.setPixel(5, 6, qRgb(0, 0, 0));
    host.exportFrameName = folder.filePath("walk.bmp");
    // The dialog's answer has no extension, and the page saves it as frame.bmp. The dialog was
    // offered the host's exportFrameName.
    host.prompts.fileAnswers.push_back(folder.filePath("frame"));
    page.Export1Click();
    ASSERT_EQ(host.prompts.saveRequests.size(), 1u);
    EXPECT_EQ(host.prompts.saveRequests[0].title, "Export Frame As");
    EXPECT_EQ(host.prompts.saveRequests[0].fileName, folder.filePath("walk.bmp"));
    EXPECT_EQ(host.exported, std::vector<QString>{folder.filePath("frame.bmp")});
    QImage written(folder.filePath("frame.bmp"));
    ASSERT_EQ(written.size(), QSize(48, 32));
    // The exact file size pins down the BMP form that is written, and not only the picture.
    EXPECT_EQ(QFile(folder.filePath("frame.bmp")).size(), 886);
    EXPECT_EQ(written.pixel(5, 6) & 0xFFFFFF, 0u);
    EXPECT_EQ(written.pixel(6, 6) & 0xFFFFFF, 0xFFFFFFu);
}

// Import Frame of a file of many frames opens it as a moving source: its
// controls show, and Insert All hands the window the part taken with the
// page's choices. A still picture afterwards puts the page back as it was.
TEST_F(ImportPage, AMovingPictureShowsItsControlsAndInsertAllHandsOverThePartTaken) {
    auto* bar = page.findChild<QWidget*>("pnlImportAnimation");
    auto* insertAll = page.findChild<QPushButton*>("btnImportInsertAll");
    ASSERT_TRUE(bar && insertAll);
    const QString gif = QStringLiteral(VISTREL_TEST_DATA "/four-frames.gif");
    // The frame durations add up to 500 ms, shown as 0.5 s. Frame 4 starts after three frames:
    // 0.10 + 0.10 + 0.10 = 0.30 s.
    ASSERT_TRUE(page.ImportPicture(gif));
    Settle();
    EXPECT_EQ(host.importPageShown, 1);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(page.findChild<QLabel*>("lblImportLength")->text(), "4 frames, 0.5 s");
    auto* slider = page.findChild<QSlider*>("sldImportFrame");
    EXPECT_EQ(slider->maximum(), 3);
    // Slider values count from 0, so value 3 is frame 4. The end is set there first, and then the
    // start at value 1, frame 2.
    slider->setValue(3);
    Settle();
    EXPECT_EQ(page.findChild<QLabel*>("lblImportPosition")->text(), "frame 4, 0.30 s");
    page.findChild<QPushButton*>("btnImportSetEnd")->click();
    slider->setValue(1);
    page.findChild<QPushButton*>("btnImportSetStart")->click();
    EXPECT_EQ(page.findChild<QLabel*>("lblImportRange")->text(),
              "Take frame 2, 0.10 s to frame 4, 0.30 s");
    page.Importer().SetMethod(TImportFrame::Quantization);
    page.Importer().SetThreshold(70);
    page.Importer().SetScale(50);

    // While the host reports an import running, Insert All is disabled. It is enabled again once
    // UpdateButtons sees the import has ended.
    host.importRunning = true; // one Insert All at a time
    page.UpdateButtons();
    EXPECT_FALSE(insertAll->isEnabled());
    host.importRunning = false;
    page.UpdateButtons();
    page.findChild<QAction*>("KeepStill1")->trigger();
    insertAll->click();
    ASSERT_EQ(host.insertedAll.size(), 1u);
    const auto& asked = host.insertedAll.front();
    EXPECT_EQ(asked.fileName, gif);
    EXPECT_FALSE(asked.sequence);
    // The start is sent as the slider value, 1. An end placed on the last frame is sent as Open,
    // meaning to the end.
    EXPECT_EQ(asked.options.Start.Is, TRangeEnd::Frame);
    EXPECT_EQ(asked.options.Start.Value, 1);
    EXPECT_EQ(asked.options.End.Is, TRangeEnd::Open); // the last frame: to the end
    EXPECT_EQ(asked.options.Method, TImportFrame::Quantization);
    EXPECT_EQ(asked.options.Threshold, 70);
    EXPECT_EQ(asked.options.Scale, 50);
    EXPECT_TRUE(asked.options.KeepStill);

    // Loading a still picture hides the animation bar, disables Insert All and drops the frame
    // browser.
    ASSERT_TRUE(Loads(Halves()));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(insertAll->isEnabled());
    EXPECT_EQ(page.Browser(), nullptr);
}

namespace {

// A GIF of 40 one-dot frames on a 3000 x 3000 screen: each frame decodes to
// the whole screen, so reaching the last takes a while.
class SlowGif : public ImportPage {
protected:
    // The failed open is not asserted here. If the file cannot be written, the first ImportPicture
    // in the test fails instead.
    SlowGif() {
        QFile file(gif);
        if (file.open(QIODevice::WriteOnly))
            file.write(DotsGifBytes(3000, 3000, 40));
    }
    template <typename T> T* Child(const char* name) { return page.findChild<T*>(name); }
    QString Position() { return Child<QLabel>("lblImportPosition")->text(); }
    // Each frame keeps the dots before it: the last frame is the one with a
    // dot at the bottom right.
    static bool LastFrame(const QImage& picture) {
        // Each frame adds one dot and keeps the ones before it, so only the last frame has a black
        // pixel at (2999, 2999). The white centre rules out a picture that is black all over.
        return qGray(picture.pixel(2999, 2999)) == 0 && qGray(picture.pixel(1500, 1500)) == 255;
    }
    bool LastFrameShown() { return LastFrame(page.Importer().SourceImage()); }

    // Initialised before the constructor body runs and after the base class's folder, so the path
    // exists when the file is written.
    const QString gif = folder.filePath("dots.gif");
};

} // namespace

// While End is read the window goes on answering: a timer keeps firing, a
// slider move is answered at once, the bar shows that it is reading, and
// Cancel puts the slider back on the picture shown. The reading, asked again,
// ends on the last frame.
TEST_F(SlowGif, TheWindowAnswersWhileAFarFrameIsRead) {
    ASSERT_TRUE(page.ImportPicture(gif));
    Settle();
    ASSERT_FALSE(LastFrameShown());
    auto* slider = Child<QSlider>("sldImportFrame");
    auto* cancel = Child<QPushButton>("btnImportPreviewCancel");
    auto* busyBar = Child<QProgressBar>("prgrsbrImportPreview");
    ASSERT_TRUE(cancel && busyBar);
    EXPECT_FALSE(cancel->isVisible());

    // A 1 ms timer counts event loop turns. If ticks go on rising while the frame is read, the
    // window has not been blocked.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    // As soon as the slider moves, the label shows the frame number without a time, and the
    // preview is busy.
    slider->setValue(39);
    ASSERT_TRUE(page.PreviewBusy());
    EXPECT_EQ(Position(), "frame 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 5; }, 10000));
    EXPECT_TRUE(page.PreviewBusy());
    // A second move while the read is still going is shown at once, with the new frame number.
    slider->setValue(38); // answered before the reading is over
    EXPECT_TRUE(Position().startsWith("frame 39")) << Position().toStdString();
    // Cancel and the busy bar appear only after the read has gone on for a while. Until then the
    // first frame stays shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancel->isVisible(); }, 10000));
    EXPECT_TRUE(busyBar->isVisible());
    EXPECT_EQ(Position(), "frame 39 (reading...)");
    EXPECT_TRUE(page.PreviewBusy());
    EXPECT_FALSE(LastFrameShown()); // the first frame stays until another is read

    // Cancel returns the slider to the frame actually shown. The wait of 100 ms would let a late
    // result from the abandoned read arrive, if one were let through.
    cancel->click();
    EXPECT_FALSE(page.PreviewBusy());
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(Position(), "frame 1, 0.00 s");
    QTest::qWait(100); // nothing read for the position given up comes in
    EXPECT_FALSE(LastFrameShown());

    // Read again to the end, frame 40 starts 39 x 100 ms = 3.90 s in.
    slider->setValue(39);
    Settle();
    EXPECT_TRUE(LastFrameShown());
    EXPECT_EQ(Position(), "frame 40, 3.90 s");
    EXPECT_GT(ticks, 5);
}

// Whatever takes the slow source's place while a frame is read, nothing of
// it shows afterwards, and the page ends in order.
TEST_F(SlowGif, WhatTakesTheSourcesPlaceMidReadingWins) {
    // A small 64 x 48 GIF of 3 frames, shown as 3 frames, 0.3 s, which is easy to tell apart from
    // the slow 3000 x 3000 one.
    const QString other = folder.filePath("other.gif");
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(DotsGifBytes(64, 48, 3));
    }
    enum class Then { AnotherSource, AStill, Done, PageGone };
    for (const Then then : {Then::AnotherSource, Then::AStill, Then::Done, Then::PageGone}) {
        SCOPED_TRACE(static_cast<int>(then));
        // A new page is made for each case on the shared host, so PageGone can destroy its page in
        // the middle of a read.
        auto tested = std::make_unique<TImportPage>(host);
        tested->show();
        ASSERT_TRUE(tested->ImportPicture(gif));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !tested->PreviewBusy(); }, 20000));
        tested->findChild<QSlider*>("sldImportFrame")->setValue(39);
        ASSERT_TRUE(tested->PreviewBusy());
        switch (then) {
        case Then::AnotherSource:
            ASSERT_TRUE(tested->ImportPicture(other));
            break;
        case Then::AStill:
            ASSERT_TRUE(tested->ImportPicture(WritePicture("still.png", Halves())));
            EXPECT_EQ(tested->Browser(), nullptr);
            break;
        case Then::Done:
            tested->btnImportDoneClick();
            break;
        case Then::PageGone:
            // Destroying the page in the middle of a read must not crash. Nothing else is checked
            // for this case.
            tested.reset();
            continue;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !tested->PreviewBusy(); }, 20000));
        QTest::qWait(200); // time for a stale picture to come, were it let through
        const QImage& shown = tested->Importer().SourceImage();
        switch (then) {
        case Then::AnotherSource:
            EXPECT_EQ(shown.size(), QSize(64, 48));
            EXPECT_EQ(tested->findChild<QLabel*>("lblImportLength")->text(), "3 frames, 0.3 s");
            break;
        case Then::AStill:
            EXPECT_EQ(shown.size(), QSize(192, 128));
            break;
        // After Done the page keeps the slow source's first frame at 3000 x 3000 with the slider
        // at 0. The frame being read never shows.
        default:
            EXPECT_EQ(shown.size(), QSize(3000, 3000));
            EXPECT_FALSE(LastFrame(shown));
            EXPECT_EQ(tested->findChild<QSlider*>("sldImportFrame")->value(), 0);
            break;
        }
    }
}
