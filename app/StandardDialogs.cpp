/*
 * Supplies the texts of the standard dialogs and the sixteen basic colours in the interface
 * language, choosing Chinese or English from uiEnglish each time a text is built, and relabels
 * Qt's standard buttons with them. standardText scans the texts table; labelButton, addDetails and
 * makeOkCancelButtons all take their labels from it, so a label follows the language that is
 * current when one of them runs. addDetails sets the detailed text itself, which makes the box add
 * the toggle button it then relabels.
 */
#include "app/StandardDialogs.h"

#include "settings/UiText.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>

namespace {

struct TextPair {
    StandardText key;
    const char* chinese;
    const char* english;
};

// standardText returns the first entry whose key matches, and an empty string for a key not listed
// here.
const TextPair texts[] = {
    {StandardText::Ok, "确定", "OK"},
    {StandardText::Cancel, "取消", "Cancel"},
    {StandardText::Yes, "是(&Y)", "&Yes"},
    {StandardText::No, "否(&N)", "&No"},
    {StandardText::FontTitle, "字体", "Font"},
    {StandardText::FontFace, "字体(&F)：", "&Font:"},
    {StandardText::FontSize, "大小(&S)：", "&Size:"},
    {StandardText::Effects, "效果", "Effects"},
    {StandardText::StrikeOut, "删除线(&K)", "Stri&keout"},
    {StandardText::Underline, "下划线(&U)", "&Underline"},
    {StandardText::Colour, "颜色(&C)：", "&Color:"},
    {StandardText::Sample, "示例", "Sample"},
    {StandardText::SampleText, "AaBb水印", "AaBbYyZz"},
    {StandardText::CustomColour, "自定义", "Custom"},
    {StandardText::ShowDetails, "显示详细信息...", "Show Details..."},
    {StandardText::HideDetails, "隐藏详细信息...", "Hide Details..."},
};

// basicColour and basicColourName index straight into this array, so the caller keeps index
// between 0 and basicColourCount − 1.
const BasicColour colours[basicColourCount] = {
    {0x000000, "黑色", "Black"},     {0x800000, "褐红色", "Maroon"}, {0x008000, "绿色", "Green"},
    {0x808000, "橄榄色", "Olive"},   {0x000080, "深蓝色", "Navy"},   {0x800080, "紫色", "Purple"},
    {0x008080, "深青色", "Teal"},    {0x808080, "灰色", "Gray"},     {0xC0C0C0, "银色", "Silver"},
    {0xFF0000, "红色", "Red"},       {0x00FF00, "酸橙色", "Lime"},   {0xFFFF00, "黄色", "Yellow"},
    {0x0000FF, "蓝色", "Blue"},      {0xFF00FF, "紫红色", "Fuchsia"}, {0x00FFFF, "水绿色", "Aqua"},
    {0xFFFFFF, "白色", "White"},
};

QString inLanguage(const char* chinese, const char* english)
{
    // The flag is loaded on each call, so a text takes the language current at the moment it is
    // built.
    return QString::fromUtf8(uiEnglish.load() ? english : chinese);
}

} // namespace

QString standardText(StandardText text)
{
    for (const TextPair& pair : texts) {
        if (pair.key == text)
            return inLanguage(pair.chinese, pair.english);
    }
    return {};
}

const BasicColour& basicColour(int index)
{
    return colours[index];
}

QString basicColourName(int index)
{
    return inLanguage(colours[index].chinese, colours[index].english);
}

void labelButton(QAbstractButton* button, StandardText text)
{
    button->setText(standardText(text));
    // An empty QIcon replaces whatever icon the style gives the standard button.
    button->setIcon({});
}

void addDetails(QMessageBox& box, const QString& details)
{
    box.setDetailedText(details);
    QAbstractButton* toggle = nullptr;
    // The last ActionRole button in the box is taken as the details toggle.
    for (QAbstractButton* button : box.buttons()) {
        if (box.buttonRole(button) == QMessageBox::ActionRole)
            toggle = button;  // the one button the details bring
    }
    if (!toggle)
        return;
    // The toggle's label follows the text edit's real visibility; when no text edit is found,
    // shown stays false and the label stays Show Details.
    auto* shownDetails = box.findChild<QTextEdit*>();
    const auto label = [toggle, shownDetails] {
        // isVisibleTo the window rather than isVisible, so the answer is right even before the box
        // itself is on screen.
        const bool shown = shownDetails && shownDetails->isVisibleTo(toggle->window());
        toggle->setText(standardText(shown ? StandardText::HideDetails : StandardText::ShowDetails));
    };
    // Labels the toggle once now, so it reads in the interface language before the first click.
    label();
    // The box labels the button itself on each click; ours comes after.
    QObject::connect(toggle, &QAbstractButton::clicked, &box,
                     [&box, label] { QMetaObject::invokeMethod(&box, label, Qt::QueuedConnection); });
}

QDialogButtonBox* makeOkCancelButtons(QDialog& dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // QDialogButtonBox gives its standard buttons their own texts and icons, so both are
    // relabelled right after creation.
    const std::pair<QDialogButtonBox::StandardButton, StandardText> labels[] = {
        {QDialogButtonBox::Ok, StandardText::Ok}, {QDialogButtonBox::Cancel, StandardText::Cancel}};
    for (const auto& [which, text] : labels)
        labelButton(buttons->button(which), text);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}
