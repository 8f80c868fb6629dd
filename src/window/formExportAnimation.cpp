/*
 * Collects the export choices, shows one frame of the animation as it would be written, and
 * summarises the output of the chosen format. The constructor fills the controls from a
 * TExportChoices and then connects them, so every later change to a control runs Refresh. Refresh
 * enables each control by whether the format takes that setting, redraws the preview and rewrites
 * the summary. The dot colours live in m_colours: the preset box and the two colour buttons change
 * it, and ShowColours works the preset back out from it. Choices reads the controls back into a
 * TExportChoices.
 */
#include "formExportAnimation.h"

#include "exportFrames.h"
#include "unitAnimation.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace vistrel {

namespace {

// Each dot is drawn 4 pixels square in the preview, and the preview label is sized from this.
constexpr int PreviewScale = 4;

// A 24 x 14 colour sample with a dark grey outline; the rect shrinks by one pixel because a
// one-pixel pen would draw the right and bottom edges outside the pixmap.
QIcon Swatch(QRgb colour) {
    QPixmap pixmap(24, 14);
    pixmap.fill(QColor(colour));
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// Repeat count 1 reads "plays once", 0 or anything from 255 up reads "loops forever", and 3 reads
// "plays 3 times".
QString Repeats(int repeatCount) {
    if (repeatCount == 1)
        return QStringLiteral("plays once");
    if (repeatCount == 0 || repeatCount >= 255)
        return QStringLiteral("loops forever");
    return QStringLiteral("plays %1 times").arg(repeatCount);
}

} // namespace

TfrmExportAnimation::TfrmExportAnimation(const TExportChoices& choices, const TAnimation& animation,
                                         int previewFrame, int fps, QWidget* parent)
    : QDialog(parent), m_animation(animation), m_previewFrame(previewFrame), m_fps(fps),
      m_folder(choices.Folder), m_colours(choices.Colours) {
    setObjectName(QStringLiteral("frmExportAnimation"));
    setWindowTitle(QStringLiteral("Export Animation"));
    // A cancelled QColorDialog returns an invalid colour, which becomes nullopt, so the button
    // handlers keep the colour they had.
    ChooseColour = [this](const QColor& initial, const QString& title) -> std::optional<QColor> {
        const QColor colour = QColorDialog::getColor(initial, this, title);
        return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
    };

    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("cmbbxFormat"));
    // In the order of TExportFormat.
    m_format->addItems(
        {QStringLiteral("Animated GIF (.gif)"), QStringLiteral("PNG sprite sheet (.png)"),
         QStringLiteral("Numbered PNG frames (.png)"), QStringLiteral("C header for firmware (.h)"),
         QStringLiteral("Raw frames for a device (.bin)")});
    // The index comes from the enum value, and Choices and Refresh cast it back, so the list order
    // must match TExportFormat.
    m_format->setCurrentIndex(static_cast<int>(choices.Format));

    m_scale = new QSpinBox(this);
    m_scale->setObjectName(QStringLiteral("spnScale"));
    m_scale->setRange(TExportOptions::MinScale, TExportOptions::MaxScale);
    m_scale->setSuffix(QStringLiteral(" \u00d7"));
    m_scale->setValue(choices.Scale);

    m_colourPreset = new QComboBox(this);
    m_colourPreset->setObjectName(QStringLiteral("cmbbxColours"));
    m_colourPreset->addItems(
        {QStringLiteral("Black on white"), QStringLiteral("LCD"), QStringLiteral("Custom")});
    m_litButton = new QPushButton(QStringLiteral("Lit dots..."), this);
    m_litButton->setObjectName(QStringLiteral("btnLitColour"));
    m_unlitButton = new QPushButton(QStringLiteral("Unlit dots..."), this);
    m_unlitButton->setObjectName(QStringLiteral("btnUnlitColour"));
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(m_colourPreset, 1);
    colourRow->addWidget(m_litButton);
    colourRow->addWidget(m_unlitButton);

    m_columns = new QSpinBox(this);
    m_columns->setObjectName(QStringLiteral("spnColumns"));
    m_columns->setRange(0, TExportChoices::MaxColumns);
    // A value of 0 shows as this text, and Summary reads 0 as one row holding every frame.
    m_columns->setSpecialValueText(QStringLiteral("All in one row"));
    m_columns->setValue(choices.Columns);

    m_rotate = new QCheckBox(
        QStringLiteral("&Turn upside down (for a memory card in a controller)"), this);
    m_rotate->setObjectName(QStringLiteral("chkRotate180"));
    m_rotate->setChecked(choices.Rotate180);
    m_durations =
        new QCheckBox(QStringLiteral("Write the &durations in ticks beside it (NAME.txt)"), this);
    m_durations->setObjectName(QStringLiteral("chkDurations"));
    m_durations->setChecked(choices.DurationTable);
    m_durationsWanted = choices.DurationTable;

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("lblPreview"));
    m_preview->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The extra 2 pixels leave room for the one-pixel box frame on each side.
    m_preview->setFixedSize(FrameWidth * PreviewScale + 2, FrameHeight * PreviewScale + 2);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);
    m_summary->setMinimumWidth(FrameWidth * PreviewScale);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Format:"), m_format);
    form->addRow(QStringLiteral("&Scale:"), m_scale);
    auto* colourLabel = new QLabel(QStringLiteral("C&olours:"), this);
    colourLabel->setBuddy(m_colourPreset);
    form->addRow(colourLabel, colourRow);
    form->addRow(QStringLiteral("Sheet &columns:"), m_columns);
    form->addRow(m_rotate);
    form->addRow(m_durations);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("btnbxExport"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Export..."));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_preview, 0, Qt::AlignHCenter);
    layout->addWidget(m_summary);
    layout->addWidget(buttons);
    // The dialog always takes the layout's size hint, so a taller summary would make the dialog
    // grow; KeepSummaryRoom keeps that from happening when the format changes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The summary's width is known once the dialog is laid out.
    layout->activate();

    // These connections come after the starting values are set, so setting those values runs no
    // Refresh.
    connect(m_format, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    connect(m_scale, &QSpinBox::valueChanged, this, [this] { Refresh(); });
    connect(m_columns, &QSpinBox::valueChanged, this, [this] { Refresh(); });
    connect(m_rotate, &QCheckBox::toggled, this, [this] { Refresh(); });
    // Only a tick the user gives reaches m_durationsWanted, because Refresh changes the box with
    // its signals blocked.
    connect(m_durations, &QCheckBox::toggled, this, [this](bool checked) {
        m_durationsWanted = checked;
        Refresh();
    });
    // activated fires only on the user's choice, not when ShowColours sets the index, so a preset
    // is never applied again by the code's own selection.
    connect(m_colourPreset, &QComboBox::activated, this, [this] { cmbbxColoursChange(); });
    connect(m_litButton, &QPushButton::clicked, this, [this] { btnLitColourClick(); });
    connect(m_unlitButton, &QPushButton::clicked, this, [this] { btnUnlitColourClick(); });
    // Brings the preset box into line with the colours passed in, and runs the first Refresh.
    ShowColours();
}

// The duration flag is read from the box, which Refresh leaves unticked for a format that takes no
// table, so such a format returns false.
TExportChoices TfrmExportAnimation::Choices() const {
    TExportChoices choices;
    choices.Format = static_cast<TExportFormat>(m_format->currentIndex());
    choices.Scale = m_scale->value();
    choices.Colours = m_colours;
    choices.Columns = m_columns->value();
    choices.Rotate180 = m_rotate->isChecked();
    choices.DurationTable = m_durations->isChecked();
    choices.Folder = m_folder;
    return choices;
}

// Black on white and LCD replace both colours at once; ShowColours then selects the matching
// preset again.
void TfrmExportAnimation::cmbbxColoursChange() {
    switch (m_colourPreset->currentIndex()) {
    case PresetBlackOnWhite:
        m_colours = BlackOnWhite;
        break;
    case PresetLCD:
        m_colours = LCDColours;
        break;
    default:
        break; // Custom keeps the colours until a button changes one.
    }
    ShowColours();
}

// After a colour is picked, ShowColours may move the preset box away from Custom if the pair now
// equals a preset.
void TfrmExportAnimation::btnLitColourClick() {
    if (const auto colour = ChooseColour(QColor(m_colours.Lit), QStringLiteral("Lit Dots")))
        m_colours.Lit = colour->rgb();
    ShowColours();
}

void TfrmExportAnimation::btnUnlitColourClick() {
    if (const auto colour = ChooseColour(QColor(m_colours.Unlit), QStringLiteral("Unlit Dots")))
        m_colours.Unlit = colour->rgb();
    ShowColours();
}

void TfrmExportAnimation::ShowColours() {
    // The preset is not stored but worked out from the colours: any pair other than the two
    // presets shows as Custom.
    const int preset = m_colours == BlackOnWhite ? PresetBlackOnWhite
                       : m_colours == LCDColours ? PresetLCD
                                                 : PresetCustom;
    m_colourPreset->setCurrentIndex(preset);
    m_litButton->setIcon(Swatch(m_colours.Lit));
    m_unlitButton->setIcon(Swatch(m_colours.Unlit));
    Refresh();
}

void TfrmExportAnimation::Refresh() {
    const auto format = static_cast<TExportFormat>(m_format->currentIndex());
    // Also decides the preview colours: a format that takes no colours is previewed black on
    // white.
    const bool picture = FormatTakes(format, TExportSetting::Colours);
    m_scale->setEnabled(FormatTakes(format, TExportSetting::Scale));
    m_colourPreset->setEnabled(picture);
    m_litButton->setEnabled(picture);
    m_unlitButton->setEnabled(picture);
    m_columns->setEnabled(FormatTakes(format, TExportSetting::Columns));
    // A format that takes no table shows the box unticked: nothing greyed
    // claims to be written.
    const bool table = FormatTakes(format, TExportSetting::Durations);
    m_durations->setEnabled(table);
    {
        // Without the blocker, the unticking for a format with no table would fire toggled and
        // write false over the user's tick.
        const QSignalBlocker quiet(m_durations);
        m_durations->setChecked(table && m_durationsWanted);
    }
    // When previewFrame is not a valid index, for example in an animation with no frames, the
    // preview is not redrawn.
    if (m_animation.IsValidIndex(m_previewFrame)) {
        const TExportColours colours = picture ? m_colours : BlackOnWhite;
        const FramePixels& pixels = m_animation.Frame(m_previewFrame).Pixels;
        // Turning happens on the pixels before they are scaled and coloured.
        m_preview->setPixmap(QPixmap::fromImage(RenderFrame(
            m_rotate->isChecked() ? TurnedUpsideDown(pixels) : pixels, PreviewScale, colours)));
    }
    // Runs before the new text is set, so the minimum height already covers it.
    KeepSummaryRoom();
    m_summary->setText(Summary(format, m_durations->isChecked()));
}

void TfrmExportAnimation::KeepSummaryRoom() {
    // Before the first layout the label may still be narrower than its minimum, so the wider value
    // is used.
    const int width = std::max(m_summary->width(), m_summary->minimumWidth());
    // Measured as the label itself wraps them.
    QLabel probe;
    probe.setFont(m_summary->font());
    probe.setWordWrap(true);
    int most = m_summary->minimumHeight();
    // Measures every format both with and without durations, giving ten texts for the five
    // formats, and keeps the tallest.
    for (int format = 0; format < m_format->count(); ++format)
        for (const bool durations : {false, true}) {
            probe.setText(Summary(static_cast<TExportFormat>(format), durations));
            most = std::max(most, probe.heightForWidth(width));
        }
    // Only ever more room: a summary that grows with the scale never makes
    // the buttons move back up.
    m_summary->setMinimumHeight(most);
}

QString TfrmExportAnimation::Summary(TExportFormat format, bool durations) const {
    const int count = m_animation.FrameCount();
    // With 1 frame this gives "1 frame", with 3 frames "3 frames".
    const auto counted = [count](const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
    };
    const QString frames = counted("frame", "frames");
    const int scale = m_scale->value();
    const QString size =
        QStringLiteral("%1 x %2 pixels").arg(FrameWidth * scale).arg(FrameHeight * scale);
    switch (format) {
    case TExportFormat::Gif: {
        long long ms = 0;
        // Each frame lasts at least one tick, and a tick is 1000 / m_fps whole milliseconds: at 30
        // ticks a second a tick is 33 ms, so frames of 3 and 1 ticks give 132 ms, shown as 0.13
        // seconds.
        for (int i = 0; i < count; ++i)
            ms += std::max<int>(m_animation.Frame(i).Duration(), 1) * (1000 / m_fps);
        return QStringLiteral("%1 of %2, %3 seconds at %4 ticks a second; %5.")
            .arg(frames, size)
            .arg(static_cast<double>(ms) / 1000.0, 0, 'f', 2)
            .arg(m_fps)
            .arg(Repeats(m_animation.RepeatCount));
    }
    case TExportFormat::PngSheet: {
        // A columns value above 0 is capped at the frame count, and 0 puts every frame in one row;
        // max(count, 1) keeps the division below safe when there are no frames. For example, 10
        // frames in 4 columns give (10 + 3) / 4 = 3 rows.
        const int columns =
            m_columns->value() > 0 ? std::min(m_columns->value(), count) : std::max(count, 1);
        const int rows = (count + columns - 1) / columns;
        return QStringLiteral("One picture of %1 x %2 pixels: %3 in %4 row(s) of %5.")
            .arg(FrameWidth * scale * columns)
            .arg(FrameHeight * scale * rows)
            .arg(frames)
            .arg(rows)
            .arg(columns);
    }
    case TExportFormat::PngFrames:
        return QStringLiteral("%1 of %2, named NAME_000.png, NAME_001.png and so on.")
            .arg(counted("picture", "pictures"), size);
    // The byte total is the frame count times PackedFrameBytes, and the NAME.txt clause appears
    // only when durations is true.
    case TExportFormat::Binary:
        return QStringLiteral("%1 of 192 bytes, %2 bytes and nothing else%3.")
            .arg(frames)
            .arg(count * PackedFrameBytes)
            .arg(durations ? QStringLiteral("; their durations in ticks in NAME.txt, one a line")
                           : QString());
    // Leaves the switch for the C header text after it, which also serves any index outside the
    // listed formats.
    case TExportFormat::CHeader:
        break;
    }
    return QStringLiteral("%1 of 192 bytes with their durations in ticks, for C or C++.")
        .arg(frames);
}

} // namespace vistrel
