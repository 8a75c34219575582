/*
 * Builds the advanced dialog's metadata and JPEG groups from a snapshot of the shared options. It
 * also supplies changeOptions, through which every control here edits the shared options and then
 * asks the job control for a job. A shared template builds the radio choices, pairing each
 * choice's translated label with its name from a names table. The quality box writes through
 * changeOptions directly.
 */
#include "app/OptionGroups.h"

#include "job/JobControl.h"
#include "settings/OptionNames.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A radio button per choice, named by the choice's name, the current one checked.
template <typename Value>
struct LabelledChoice {
    Value value;
    TextId label;
};

// Each button is named prefix plus the choice's name, e.g. "metadata-" followed by the name of
// Keep. The button group makes the buttons exclusive.
template <typename Value, std::size_t count, std::size_t nameCount>
void addChoiceButtons(QGroupBox* box, QBoxLayout* layout, const QString& prefix,
                      const LabelledChoice<Value> (&choices)[count], const NamedChoice<Value> (&names)[nameCount],
                      Value current, Value Options::*field)
{
    auto* group = new QButtonGroup(box);
    for (const LabelledChoice<Value>& choice : choices) {
        auto* button = new QRadioButton(uiText(choice.label), box);
        button->setObjectName(prefix + nameOfChoice(names, choice.value));
        // Checked before the connection below, so marking the current choice stores nothing.
        button->setChecked(choice.value == current);
        group->addButton(button);
        layout->addWidget(button);
        // Copied out of the loop variable, so each button's lambda stores its own choice.
        const Value value = choice.value;
        QObject::connect(button, &QRadioButton::toggled, box, [field, value](bool checked) {
            // toggled fires both for the button turned off and for the one turned on; only the one
            // turned on stores, so a switch stores exactly once.
            if (checked)
                changeOptions([field, value](Options& options) { options.*field = value; });
        });
    }
}

const LabelledChoice<MetadataChoice> metadataChoices[] = {
    {MetadataChoice::Keep, textMetadataKeep},
    {MetadataChoice::NoLocation, textMetadataNoLocation},
    {MetadataChoice::None, textMetadataNone},
};

const LabelledChoice<ChromaSampling> chromaChoices[] = {
    {ChromaSampling::Full, textChromaFull},
    {ChromaSampling::Half, textChromaHalf},
};

QSpinBox* qualityBox(QWidget* parent, int quality)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QStringLiteral("jpeg-quality"));
    // The range comes before the value, so a stored quality outside the limits is clamped.
    box->setRange(lowestJpegQuality, highestJpegQuality);
    box->setValue(quality);
    QObject::connect(box, &QSpinBox::valueChanged, parent, [](int value) {
        changeOptions([value](Options& options) { options.jpegQuality = value; });
    });
    return box;
}

} // namespace

void changeOptions(const std::function<void(Options&)>& edit)
{
    updateOptions(edit);
    // Asked for only after updateOptions returns, so the request follows the edited options.
    requestJob(jobControl(), false, true);
}

QGroupBox* buildMetadataGroup(QWidget&)
{
    // Read once; the controls start from it, while their changes go to the shared options.
    const Options options = optionsSnapshot();
    auto* box = new QGroupBox(uiText(textMetadataGroup));
    auto* layout = new QVBoxLayout(box);
    addChoiceButtons(box, layout, QStringLiteral("metadata-"), metadataChoices, metadataNames, options.metadata,
                     &Options::metadata);
    auto* note = new QLabel(uiText(textNoMetadataInGifBmp), box);
    note->setWordWrap(true);
    layout->addWidget(note);
    return box;
}

QGroupBox* buildJpegGroup(QWidget&)
{
    const Options options = optionsSnapshot();
    auto* box = new QGroupBox(uiText(textJpegGroup));
    auto* layout = new QVBoxLayout(box);
    auto* qualityRow = new QHBoxLayout;
    qualityRow->addWidget(new QLabel(uiText(textJpegQuality), box));
    qualityRow->addWidget(qualityBox(box, options.jpegQuality));
    qualityRow->addStretch();
    layout->addLayout(qualityRow);
    layout->addWidget(new QLabel(uiText(textChromaLabel), box));
    addChoiceButtons(box, layout, QStringLiteral("chroma-"), chromaChoices, chromaNames, options.chroma, &Options::chroma);
    return box;
}
