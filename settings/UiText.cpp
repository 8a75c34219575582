/*
 * Holds every text the program shows, in Chinese and English, and picks one by the current
 * interface language. Each entry sits at the array position its TextId gives. A lookup goes
 * straight to that position and then picks the Chinese or English pointer. lookupText reads
 * uiEnglish to choose the language, and uiText wraps the result as a QString. Callers that must
 * not depend on the window's language call lookupTextIn with the language they chose.
 */
#include "settings/UiText.h"

// Zero means Chinese, so the program starts in Chinese until something stores a nonzero value. The
// value is atomic, so other threads can read it while the window changes it, and each lookup sees
// either the old language or the new one.
std::atomic<int> uiEnglish{0};

// The entry.index field is never read by a lookup; only an entry's position counts. An entry
// placed out of order therefore makes its TextId return a neighbour's text. Markers such as %1 and
// %2 stay in the returned text for the caller to fill.
const UiTextEntry UiText[] = {
    {textProgramName, "Lumo水印精灵", "Lumo Watermark"},
    {textUnchanged, "保持不变", "Unchanged"},
    {textPicturesToConvert, "个待转换图片", "Ongoing picture"},
    {textSearchingFolder, "正在目录中查找图片", "Searching picture in dir"},
    {textPictureFound, "图片已发现", "Picture found"},
    {textOverwriteQuestion, "目标目录已存在，是否覆盖原文件", "Destination dir already exists, do you want to overwrite them"},
    {textWarning, "警告", "Warning"},
    {textConvertingBefore, "正在转换第", "Converting"},
    {textConvertingAfter, "个图片文件", "th picture"},
    {textConvertComplete, "转换结束！", "Convert complete!"},
    {textGoToOutputQuestion, "转换完成，是否转到结果目录？", "Convert complete, do you want to go to destination dir?"},
    {textTopLeft, "左上角", "Top Left"},
    {textTopRight, "右上角", "Top Right"},
    {textBottomLeft, "左下角", "Bottom Left"},
    {textBottomRight, "右下角", "Bottom Right"},
    {textBottomCentre, "正下方", "Bottom Center"},
    {textCentre, "正中间", "Center"},
    {textStart, "开始", "Start"},
    {textStop, "停止", "Stop"},
    {textChooseSourceTitle, "选择您的图片或者含有您的图片的目录", "Choose your picture or dir"},
    {textOpen, "打开文件或目录", "Open"},
    {textConvert, "开始转换", "Convert"},
    {textRed, "红色调整", "Red"},
    {textGreen, "绿色调整", "Green"},
    {textBlue, "蓝色调整", "Blue"},
    {textBrightness, "亮度调整", "Brightness"},
    {textWidth, "宽度", "Width"},
    {textHeight, "高度", "Height"},
    {textTransparency, "水印透明度", "Transparency"},
    {textOutputSettings, "目标图片设置", "Destination Picture Settings"},
    {textWatermarkTextLabel, "水印文字", "Watermark Text"},
    {textDefaults, "默认设置", "Default"},
    {textFontSize, "水印字体大小", "Font Size"},
    {textSameAsSource, "和源图片同样大小", "Same As Source Picture"},
    {textPlacementLabel, "水印对齐方式", "Watermark Alignment"},
    {textOutputTypeLabel, "输出文件格式", "Out File Type"},
    {textHelpAndDiscuss, "帮助和讨论", "Help And Discuss"},
    {textOutputSize, "目标图片大小设置", "Destination Picture Dimensions"},
    {textSourcePicture, "源图片", "Source Picture"},
    {textOutputPicture, "目标图片", "Destination Picture"},
    {textChooseFont, "选择字体", "Choose Font"},
    {textHelpPage, "watermark.htm", "en_watermark.htm"},  // the help page, installed with the program
    {textOtherLanguage, "English", "中文"},
    // Texts added for failures the user must be told about.
    {textCannotCreateFolder, "无法创建目标目录", "Cannot create destination dir"},
    {textFailedPictures, "转换失败的图片：", "Pictures failed:"},
    {textPathTooLong, "路径太长，无法使用：", "Path too long to use:"},
    // Texts of the batch command.
    // Unused: the batch command keeps its usage text itself. The entry stays
    // so that the ones after it keep their numbers.
    {textUnused, "", ""},
    {textTryHelp, "运行 \"lumo-batch --help\" 查看用法。", "Try \"lumo-batch --help\"."},
    {textUnknownOption, "未知选项 %1", "unknown option %1"},
    {textMissingValue, "选项 %1 缺少取值", "option %1 needs a value"},
    {textMissingSource, "缺少 SOURCE：要转换的图片或目录", "missing SOURCE: the picture or folder to convert"},
    {textExtraArgument, "多余的参数 %1：只能给出一个 SOURCE", "unexpected argument %1: give one SOURCE only"},
    {textNotANumber, "%1：\"%2\" 不是整数", "%1: \"%2\" is not a whole number"},
    {textOutOfRange, "%1：%2 超出范围 %3 … %4", "%1: %2 is outside %3 ... %4"},
    {textUnknownValue, "%1：未知取值 \"%2\"，可选：%3", "%1: unknown value \"%2\"; use one of: %3"},
    {textBadSize, "--size：\"%1\" 不是 宽x高 形式（各为 1 … %2）", "--size: \"%1\" is not WIDTHxHEIGHT with each from 1 to %2"},
    {textBadColor, "--color：\"%1\" 不是 #RRGGBB 形式的颜色", "--color: \"%1\" is not a colour of the form #RRGGBB"},
    {textTooLong, "%1：文字超过 %2 字节", "%1: the text is longer than %2 bytes"},
    {textUnknownFont, "未知字体 \"%1\"。", "unknown font face \"%1\"."},
    {textCloseFonts, "相近的字体：%1", "Close matches: %1"},
    {textCannotReadSettings, "无法读取设置文件 %1：%2", "cannot read the settings file %1: %2"},
    {textCannotFind, "找不到 %1", "cannot find %1"},
    {textNoPictures, "%1 中没有找到图片", "No pictures found in %1"},
    {textOverwriteRefused, "%1 已存在，而标准输入不是终端，无法询问；未写入任何文件。使用 --overwrite 写入该目录。",
     "%1 already exists and standard input is not a terminal to ask; nothing was written. Use --overwrite to write into it."},
    {textNothingWritten, "未写入任何文件。", "Nothing was written."},
    {textTimeLeft, "剩余 %1", "%1 left"},
    {textSummary, "已转换 %1 个（共 %2 个），失败 %3 个。输出目录：%4", "Converted %1 of %2, failed %3. Output folder: %4"},
    // Outputs renamed because another picture of the batch had the same output name.
    {textRenamed, "与另一张图片的输出同名，已写为 %1", "another picture has the same output name; written as %1"},
    {textRenamedPictures, "与其他图片同名，已加编号保存：", "Saved under a numbered name, as another picture had the same name:"},
    // Why a picture was not converted; the details follow.
    {textCannotBeRead, "无法读取", "cannot be read"},
    {textNotAPicture, "不是图片", "not a picture"},
    {textDamaged, "已损坏", "damaged"},
    {textTooLarge, "太大", "too large"},
    {textUnsupportedVariant, "不支持的格式变体", "unsupported variant"},
    {textCannotBeWritten, "无法写入", "cannot be written"},
    // A settings file named to the batch command that is not a whole record.
    {textEmptySettings, "设置文件 %1 是空的，不是设置记录", "the settings file %1 is empty, not a settings record"},
    {textNotASettingsRecord, "设置文件 %1 不是设置记录：它有 %2 字节，而记录正好是 %3 字节",
     "the settings file %1 is not a settings record: it holds %2 bytes, a record exactly %3"},
    {textUnterminated, "%1：文字没有在 %2 字节内结束", "%1: the text does not end within its %2 bytes"},
    {textDanglingLink, "指向 %1 的符号链接，而 %1 不存在", "a symbolic link to %1, which does not exist"},
    {textStopped, "已被 %1 停止：%3 张图片中有 %2 张未开始转换。", "Stopped by %1: %2 of %3 pictures not started."},
    // Batch safety: an output leading to a source, a folder another batch writes into, a folder not on the disk.
    {textReplacesSource, "输出会覆盖源图片 %1", "the output would replace the source picture %1"},
    {textWaitingForFolder, "另一个批处理正在写入 %1，等待其结束……", "Another batch is writing into %1; waiting for it to finish..."},
    {textFolderBusy, "另一个批处理正在写入 %1；未写入任何文件。", "Another batch is writing into %1; nothing was written."},
    {textFolderNotSynced, "无法将目录 %1 写入磁盘：%2", "The folder %1 could not be flushed to the disk: %2"},
    // The source chooser: starting points, the location field, and sources it refuses.
    {textHomeFolder, "主目录", "Home"},
    {textPicturesFolder, "图片", "Pictures"},
    {textLocationLabel, "位置：", "Location:"},
    {textNoSuchSource, "没有这个文件或目录：%1", "No such file or folder: %1"},
    {textNeitherPictureNorFolder, "不是可以转换的图片，也不是目录：", "Neither a picture to convert nor a folder:"},
    {textCannotReadSource, "无法读取：", "Cannot read:"},
    // Help pages and the result folder, where the desktop cannot show them.
    {textDesktopCannotOpen, "桌面无法打开 %1：没有可以打开它的程序（例如网页浏览器或文件管理器）。",
     "The desktop cannot open %1: it has no program for it (such as a web browser or a file manager)."},
    {textHelpPageNotFound, "找不到帮助页面。查找过：\n%1", "The help page cannot be found. Looked for:\n%1"},
    // The details of why a picture was not converted, after its kind.
    {textNotRegularFile, "不是普通文件", "not a regular file"},
    {textFileIsEmpty, "文件是空的", "the file is empty"},
    {textFileOverLimit, "文件有 %1 字节，超过上限 %2 字节", "the file holds %1 bytes, more than the limit of %2"},
    {textUnknownFormat, "不是已知格式的图片", "not a picture in a known format"},
    {textFormatNotRead, "不支持 %1 格式的图片", "pictures in the %1 format are not supported"},
    {textPictureOverLimits, "图片声明为 %1 × %2 像素；上限为 %3 像素和 %4 MiB",
     "the picture declares %1 × %2 pixels; the limit is %3 pixels and %4 MiB"},
    {textNoPictureInFile, "文件中没有图片", "the file holds no picture"},
    {textSizeUnreadable, "无法读出图片的大小", "the picture's size cannot be read"},
    {textDataUnlikeDeclaredSize, "图片数据与声明的大小不符", "the picture's data does not match its declared size"},
    {textPlanarSixteenBitTiff, "各采样 16 位、分平面存储的 TIFF", "TIFF with 16-bit samples stored in separate planes"},
    {textRegionOutsidePicture, "所要的区域超出图片范围", "the requested region lies outside the picture"},
    {textRequestedSizeTooLarge, "所要的大小 %1 × %2 无法放入内存", "the requested size %1 × %2 cannot be held in memory"},
    {textEndsInsideHeader, "文件在文件头内结束", "the file ends inside its header"},
    {textBmpHeaderSize, "文件头为 %1 字节的 BMP", "BMP with a %1-byte header"},
    {textBmpCompressedAs, "以 %1 压缩的 BMP", "BMP compressed as %1"},
    {textBmpCompressedAsJpegOrRle24, "以 JPEG 或 RLE24 压缩的 BMP", "BMP compressed as JPEG or RLE24"},
    {textBmpBitsPerPixel, "每像素 %1 位的 BMP", "BMP with %1 bits per pixel"},
    {textBmpCompressedAsAt, "以 %1 压缩、每像素 %2 位的 BMP", "BMP compressed as %1 at %2 bits per pixel"},
    {textBmpBitFieldsAt, "以位域压缩、每像素 %1 位的 BMP", "BMP compressed as bit fields at %1 bits per pixel"},
    {textBmpBitFieldsWithAlphaAt, "以带透明度的位域压缩、每像素 %1 位的 BMP", "BMP compressed as bit fields with alpha at %1 bits per pixel"},
    {textEndsInsideColourMasks, "文件在颜色掩码内结束", "the file ends inside its colour masks"},
    {textBmpWideChannels, "颜色通道宽于 8 位的 BMP", "BMP with colour channels wider than 8 bits"},
    {textEndsBeforeLastRow, "文件在最后一行像素之前结束", "the file ends before the last row of pixels"},
    {textCompressedPixelsEndEarly, "压缩的像素数据提前结束", "the compressed pixels end early"},
    {textCompressedPixelsOutside, "压缩的像素超出图片范围", "the compressed pixels reach outside the picture"},
    {textImpossibleSize, "文件头声明了不可能的大小", "the header declares an impossible size"},
    {textPixelsInsideHeader, "像素数据始于文件头或颜色表之内", "the pixels start inside the header or the colour table"},
    {textCompressedTopDown, "压缩的像素按自上而下存储", "compressed pixels stored top-down"},
    {textEndsInsidePictureData, "文件在图片数据内结束", "the file ends inside the picture's data"},
    {textCompressedDataCorrupt, "图片的压缩数据已损坏", "the picture's compressed data is corrupt"},
    {textUnreadableGifData, "无法读取的 GIF 数据", "unreadable GIF data"},
    {textFirstPictureOverLimits, "第一张图片声明为 %1 × %2 像素", "the first picture declares %1 × %2 pixels"},
    {textPngHeaderLength, "文件头数据块的长度不对", "the header chunk has the wrong length"},
    {textPngOverSideLimit, "图片声明为 %1 × %2 像素；PNG 每边最多读取 %3 像素",
     "the picture declares %1 × %2 pixels; PNG is read up to %3 pixels a side"},
    {textPngColourType, "文件头声明了颜色类型 %1、%2 位，PNG 没有这种组合",
     "the header declares colour type %1 at %2 bits, which PNG does not have"},
    {textPngUnknownMethod, "文件头声明了未知的压缩、过滤或隔行方法", "the header declares an unknown compression, filter or interlace method"},
    {textPngHeaderOutOfPlace, "文件头数据块缺失或位置不对", "the header chunk is missing or out of place"},
    {textPngUnknownCriticalChunk, "含有未知关键数据块 %1 的 PNG", "PNG with an unknown critical chunk %1"},
    {textPngDataBeforePalette, "图像数据出现在它需要的调色板之前", "the image data comes before the palette it needs"},
    {textEndsInsideChunkHeader, "文件在数据块头内结束", "the file ends inside a chunk header"},
    {textChunkLengthImpossible, "%1 数据块声明了不可能的长度", "the %1 chunk declares an impossible length"},
    {textEndsInsideChunk, "文件在 %1 数据块内结束，该块声明有 %2 字节", "the file ends inside the %1 chunk, which declares %2 bytes"},
    {textChunkChecksum, "%1 数据块的校验和不符", "the %1 chunk fails its checksum"},
    {textNoImageData, "文件中没有图像数据", "the file holds no image data"},
    {textEndsBeforeEndMarker, "文件在结束标记之前结束", "the file ends before its end marker"},
    {textNoEncoderForFormat, "没有 \"%1\" 格式的编码器", "no encoder for the format \"%1\""},
    {textNothingToSave, "没有可保存的图片", "there is no picture to save"},
    {textJpegSideLimit, "JPEG 每边最多 %1 像素", "JPEG allows at most %1 pixels a side"},
    {textGifSideLimit, "GIF 每边最多 %1 像素", "GIF allows at most %1 pixels a side"},
    {textGifEncoderSaid, "GIF 编码器：%1", "GIF encoder: %1"},
    {textGifEncoderOutOfMemory, "GIF 编码器：内存不足", "GIF encoder: out of memory"},
    {textGifColoursNotReduced, "GIF 编码器：无法减少颜色", "GIF encoder: the colours could not be reduced"},
    // The batch command's summary, when --limit kept pictures out.
    {textLeftOutByLimit, "另有 %1 张图片因 --limit %2 未转换。", "Left out by --limit %2: %1 more pictures."},
};

// The count comes from the size of the array as defined here, so it follows the table as entries
// are appended.
const int uiTextCount = int(sizeof(UiText) / sizeof(UiText[0]));

// The lookup indexes the array directly. It does not search for a matching entry.index and does
// not compare the index with uiTextCount.
const char* lookupTextIn(TextId index, bool english)
{
    const UiTextEntry& entry = UiText[index];
    // Both pointers point at string literals, which live for the whole process. The result can
    // therefore be kept without a copy.
    return english ? entry.english : entry.chinese;
}

const char* lookupText(TextId index)
{
    // uiEnglish is read afresh on each call, so a language switch affects every lookup after it.
    // Texts already fetched or shown keep their old language.
    return lookupTextIn(index, uiEnglish.load() != 0);
}

QString uiText(TextId index)
{
    // The table is UTF-8, so the decoding must be fromUtf8. Each call builds a new QString.
    return QString::fromUtf8(lookupText(index));
}
