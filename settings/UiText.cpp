#include "settings/UiText.h"

// The product's web site; the help pages live under it.
#define LUMO_SITE "https://www.lumowatermark.com"

std::atomic<int> uiEnglish{0};

const UiTextEntry UiText[] = {
    {0, "Lumo水印精灵", "Lumo Watermark"},
    {1, "保持不变", "Unchanged"},
    {2, "个待转换图片", "Ongoing picture"},
    {3, "正在目录中查找图片", "Searching picture in dir"},
    {4, "图片已发现", "Picture found"},
    {5, "目标目录已存在，是否覆盖原文件", "Destination dir already exists, do you want to overwrite them"},
    {6, "警告", "Warning"},
    {7, "正在转换第", "Converting"},
    {8, "个图片文件", "th picture"},
    {9, "转换结束！", "Convert complete!"},
    {10, "转换完成，是否转到结果目录？", "Convert complete, do you want to go to destination dir?"},
    {11, "左上角", "Top Left"},
    {12, "右上角", "Top Right"},
    {13, "左下角", "Bottom Left"},
    {14, "右下角", "Bottom Right"},
    {15, "正下方", "Bottom Center"},
    {16, "正中间", "Center"},
    {17, "开始", "Start"},
    {18, "停止", "Stop"},
    {19, "选择您的图片或者含有您的图片的目录", "Choose your picture or dir"},
    {20, "打开文件或目录", "Open"},
    {21, "开始转换", "Convert"},
    {22, "红色调整", "Red"},
    {23, "绿色调整", "Green"},
    {24, "蓝色调整", "Blue"},
    {25, "亮度调整", "Brightness"},
    {26, "宽度", "Width"},
    {27, "高度", "Height"},
    {28, "水印透明度", "Transparency"},
    {29, "目标图片设置", "Destination Picture Settings"},
    {30, "水印文字", "Watermark Text"},
    {31, "默认设置", "Default"},
    {32, "水印字体大小", "Font Size"},
    {33, "和源图片同样大小", "Same As Source Picture"},
    {34, "水印对齐方式", "Watermark Alignment"},
    {35, "输出文件格式", "Out File Type"},
    {36, "帮助和讨论", "Help And Discuss"},
    {37, "目标图片大小设置", "Destination Picture Dimensions"},
    {38, "源图片", "Source Picture"},
    {39, "目标图片", "Destination Picture"},
    {40, "选择字体", "Choose Font"},
    {41, LUMO_SITE "/watermark.htm", LUMO_SITE "/en_watermark.htm"},
    {42, "English", "中文"},
    // Texts added for failures the user must be told about.
    {43, "无法创建目标目录", "Cannot create destination dir"},
    {44, "转换失败的图片：", "Pictures failed:"},
    {45, "路径太长，无法使用：", "Path too long to use:"},
};

const int uiTextCount = int(sizeof(UiText) / sizeof(UiText[0]));

const char* lookupTextIn(int index, bool english)
{
    const UiTextEntry& entry = UiText[index];
    return english ? entry.english : entry.chinese;
}

const char* lookupText(int index)
{
    return lookupTextIn(index, uiEnglish.load() != 0);
}

QString uiText(int index)
{
    return QString::fromUtf8(lookupText(index));
}
