/*
 * Runs a modal font dialog with a list of scalable families, an editable size box, strike-out and
 * underline boxes, a colour list and a sample. Every change calls updateSample. It rebuilds the
 * current choice from the widgets, enables OK only for a face with a usable size, and draws the
 * sample with that choice. On acceptance, currentChoice is read again and returned. Sizes are
 * carried as tenths of a point throughout, and pointsFromTenths turns them into whole points.
 */
#include "app/FontChooser.h"

#include "app/ColourList.h"
#include "app/StandardDialogs.h"
#include "settings/TextColor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// These sizes are offered in the list; any other size can still be typed.
const int standardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// tenthsFromText refuses typed sizes outside 1 to 1638 points.
constexpr double smallestSize = 1.0;
constexpr double largestSize = 1638.0;
// The sample label's fixed height in pixels; it also caps the sample font at sampleHeight - 8 = 56
// pixels.
constexpr int sampleHeight = 64;

// Family names without the foundry that tells apart two makers' fonts of the
// same family, each family once; a face is looked up by its plain name.
QStringList scalableFaces()
{
    QStringList faces;
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isScalable(family) || QFontDatabase::isPrivateFamily(family))
            continue;
        // Only the part before " [" is kept: "Sans [Foundry]" becomes "Sans".
        const QString face = family.section(QStringLiteral(" ["), 0, 0);
        if (!faces.contains(face))
            faces << face;
    }
    return faces;
}

QString sizeText(int tenthsOfPoint)
{
    // Whole points print without a decimal: 120 tenths gives "12", and 125 gives "12.5".
    return tenthsOfPoint % 10 == 0 ? QString::number(tenthsOfPoint / 10)
                                   : QString::number(tenthsOfPoint / 10.0, 'f', 1);
}

// Tenths of a point of a typed size; empty when it is not a usable size.
std::optional<int> tenthsFromText(const QString& text)
{
    bool ok = false;
    // Read in the C locale, the validator's locale too, so a decimal point is accepted whatever
    // the user's locale.
    const double points = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || points < smallestSize || points > largestSize)
        return std::nullopt;
    // Rounded to the nearest tenth: "10.26" gives 102.6, which rounds to 103.
    return int(std::lround(points * 10));
}

// The chooser's widgets; the dialog owns them.
struct FontChooserView {
    QListWidget* faces;
    QComboBox* size;
    QCheckBox* strikeOut;
    QCheckBox* underline;
    QComboBox* colour;
    QLabel* sample;
    QPushButton* ok;
};

FontChooserView buildView(QDialog& dialog)
{
    FontChooserView view{};
    view.faces = new QListWidget(&dialog);
    view.faces->setObjectName("face");
    view.faces->addItems(scalableFaces());
    view.size = new QComboBox(&dialog);
    view.size->setObjectName("size");
    view.size->setEditable(true);
    for (int size : standardSizes)
        view.size->addItem(QString::number(size));
    // The validator allows one decimal and values from 0 to largestSize. Sizes below smallestSize
    // pass it but are refused later by tenthsFromText.
    auto* validator = new QDoubleValidator(0, largestSize, 1, view.size);
    validator->setLocale(QLocale::c());
    view.size->setValidator(validator);
    view.strikeOut = new QCheckBox(standardText(StandardText::StrikeOut), &dialog);
    view.underline = new QCheckBox(standardText(StandardText::Underline), &dialog);
    view.colour = new QComboBox(&dialog);
    view.colour->setObjectName("colour");
    view.sample = new QLabel(standardText(StandardText::SampleText), &dialog);
    view.sample->setAlignment(Qt::AlignCenter);
    view.sample->setFixedHeight(sampleHeight);
    view.sample->setMinimumWidth(220);

    auto* effects = new QGroupBox(standardText(StandardText::Effects), &dialog);
    auto* effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(view.strikeOut);
    effectsLayout->addWidget(view.underline);
    auto* colourLabel = new QLabel(standardText(StandardText::Colour), effects);
    colourLabel->setBuddy(view.colour);
    effectsLayout->addWidget(colourLabel);
    effectsLayout->addWidget(view.colour);
    effectsLayout->addStretch();

    auto* sampleBox = new QGroupBox(standardText(StandardText::Sample), &dialog);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(view.sample);

    QDialogButtonBox* buttons = makeOkCancelButtons(dialog);
    // The OK button is kept in the view so updateSample can enable and disable it.
    view.ok = buttons->button(QDialogButtonBox::Ok);

    auto* faceLabel = new QLabel(standardText(StandardText::FontFace), &dialog);
    faceLabel->setBuddy(view.faces);
    auto* sizeLabel = new QLabel(standardText(StandardText::FontSize), &dialog);
    sizeLabel->setBuddy(view.size);
    auto* grid = new QGridLayout(&dialog);
    grid->addWidget(faceLabel, 0, 0);
    grid->addWidget(sizeLabel, 0, 1);
    // The face list spans rows 1 and 2 of column 0, beside the size box and the effects box.
    grid->addWidget(view.faces, 1, 0, 2, 1);
    grid->addWidget(view.size, 1, 1, Qt::AlignTop);
    grid->addWidget(effects, 2, 1);
    grid->addWidget(sampleBox, 3, 0, 1, 2);
    grid->addWidget(buttons, 4, 0, 1, 2);
    // Only the face column takes spare width.
    grid->setColumnStretch(0, 1);
    return view;
}

QString selectedFace(const FontChooserView& view)
{
    const QList<QListWidgetItem*> selected = view.faces->selectedItems();
    // No selection gives an empty face, which cannot be confirmed.
    return selected.isEmpty() ? QString() : selected.first()->text();
}

// The choice as the chooser shows it; a choice can be confirmed once it has a
// face and a usable size.
std::optional<FontChoice> currentChoice(const FontChooserView& view)
{
    // A size that is not usable gives no choice at all, even when a face is selected.
    const std::optional<int> tenths = tenthsFromText(view.size->currentText());
    if (!tenths)
        return std::nullopt;
    FontChoice choice;
    choice.face = selectedFace(view);
    choice.tenthsOfPoint = *tenths;
    // The list item's RGB is converted into the stored text-colour form.
    choice.colour = textColorFromRgb(chosenColour(view.colour).rgb());
    choice.underline = view.underline->isChecked();
    choice.strikeOut = view.strikeOut->isChecked();
    return choice;
}

// Shows the choice in the sample, at most as large as the sample box allows.
void updateSample(const FontChooserView& view)
{
    const std::optional<FontChoice> choice = currentChoice(view);
    // OK needs a usable size and a face. With a usable size but no face, the sample still updates
    // in the dialog's font.
    view.ok->setEnabled(choice && !choice->face.isEmpty());
    if (!choice)
        return;
    // Starting from the dialog's font means an empty face keeps the dialog's family.
    QFont font = view.sample->parentWidget()->font();
    if (!choice->face.isEmpty())
        font.setFamilies({choice->face});
    // Points become pixels at 96 per inch: 120 tenths (12 pt) gives 120*96/720 = 16 pixels. The
    // result is kept between 6 and 56 so large sizes fit the sample.
    font.setPixelSize(std::clamp(choice->tenthsOfPoint * 96 / 720, 6, sampleHeight - 8));
    font.setUnderline(choice->underline);
    font.setStrikeOut(choice->strikeOut);
    view.sample->setFont(font);
    QPalette palette = view.sample->palette();
    // The colour goes into WindowText, the role a label paints its text with.
    palette.setColor(QPalette::WindowText, QColor(rgbFromTextColor(choice->colour)));
    view.sample->setPalette(palette);
}

// The list shows each family under the name of the user's language, which
// may differ from the name the face is known by ("文泉驿正黑" for
// "WenQuanYi Zen Hei"); the font system tells the one from the other.
QString listedName(const QString& face)
{
    if (face.isEmpty() || !QFontDatabase::hasFamily(face))
        return face;
    return QFontInfo(QFont(face)).family();
}

void selectFace(QListWidget* faces, const QString& face)
{
    // The face is matched first by the name as given, ignoring case, and then by the family name
    // the font system resolves it to.
    QList<QListWidgetItem*> matches = faces->findItems(face, Qt::MatchFixedString);
    if (matches.isEmpty())
        matches = faces->findItems(listedName(face), Qt::MatchFixedString);
    // A face matching in neither form leaves no selection, so OK stays disabled until the user
    // picks one.
    if (matches.isEmpty())
        return;
    faces->setCurrentItem(matches.first());
    faces->scrollToItem(matches.first(), QAbstractItemView::PositionAtCenter);
}

} // namespace

std::optional<FontChoice> runFontChooser(QWidget* owner, const FontChoice& initial)
{
    QDialog dialog(owner);
    dialog.setObjectName("fontChooser");
    dialog.setWindowTitle(standardText(StandardText::FontTitle));
    const FontChooserView view = buildView(dialog);
    selectFace(view.faces, initial.face);
    view.size->setEditText(sizeText(initial.tenthsOfPoint));
    fillColourList(view.colour, QColor(rgbFromTextColor(initial.colour)));
    view.underline->setChecked(initial.underline);
    view.strikeOut->setChecked(initial.strikeOut);

    // The lambda holds view by reference; view lives until runFontChooser returns, as does the
    // dialog and its connections.
    const auto refresh = [&view] { updateSample(view); };
    QObject::connect(view.faces, &QListWidget::itemSelectionChanged, &dialog, refresh);
    QObject::connect(view.size, &QComboBox::currentTextChanged, &dialog, refresh);
    QObject::connect(view.colour, &QComboBox::currentIndexChanged, &dialog, refresh);
    QObject::connect(view.underline, &QCheckBox::toggled, &dialog, refresh);
    QObject::connect(view.strikeOut, &QCheckBox::toggled, &dialog, refresh);
    // Signals fired while the initial values were set came before these connections, so the sample
    // and OK are brought up to date once here.
    refresh();

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The choice is read again from the widgets, since exec only reports acceptance; both checks
    // are repeated on the final values.
    const std::optional<FontChoice> choice = currentChoice(view);
    if (!choice || choice->face.isEmpty())
        return std::nullopt;
    return choice;
}

int pointsFromTenths(int tenthsOfPoint)
{
    // Integer division truncates: 125 tenths and 128 tenths both give 12 points.
    return tenthsOfPoint / 10;
}
