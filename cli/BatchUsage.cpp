/*
 * Keeps the batch command's --help text in Chinese and English and returns the one that matches
 * the interface language. Both texts are plain UTF-8 literals, decoded only when asked for.
 */
#include "cli/BatchUsage.h"

#include "settings/UiText.h"

namespace {

// The Chinese text must list the same options, ranges, defaults and exit statuses as englishUsage
// below; an option added to one and not the other leaves the two languages describing different
// commands. Option names and their values stay in ASCII because they are typed as shown.
const char chineseUsage[] =
    "用法：lumo-batch [选项] SOURCE\n"
    "给一张图片或一个目录中的每张图片加水印，写入图片旁边的 \"converted\" 目录，与窗口的开始转换相同。\n"
    "\n"
    "  --size 宽x高          输出大小（默认：和源图片同样大小）\n"
    "  --red N, --green N, --blue N, --brightness N\n"
    "                        颜色调整，-50 … 50（默认 0）\n"
    "  --text 文字           水印文字（默认：程序名称）\n"
    "  --font 字体           水印字体（默认：第一个已安装的备选字体）\n"
    "  --font-size N         8 … 72，按两倍的磅值绘制（默认 20）\n"
    "  --color #RRGGBB       文字颜色（默认 #000000）\n"
    "  --opacity N           0 … 255（默认 100）\n"
    "  --placement 位置      top-left、center、bottom-center 或 bottom-right（默认 bottom-right）\n"
    "  --type 类型           unchanged、jpg、gif、png、bmp 或 tiff（默认 unchanged）\n"
    "  --settings 文件       先读入一个 settings.dat 记录，再应用其他选项\n"
    "  --overwrite           目标目录已存在时不询问，直接写入\n"
    "  --limit N             每个目录最多转换按窗口顺序的前 N 张图片（窗口为 100；默认：全部），\n"
    "                        总结中给出未转换的张数\n"
    "  --jobs N              同时转换的图片数（默认：处理器核数）\n"
    "  --memory MB           同时转换的图片共用的内存，按各图片头部声明的大小估算\n"
    "                        （默认 1024，物理内存的一半更小时取一半）；超出的图片单独转换\n"
    "  --quiet               不显示进度和总结\n"
    "  --no-wait             另一个批处理正在写入输出目录时立即退出，而不等待其结束\n"
    "  --help, --version\n"
    "\n"
    "退出状态：0 全部转换，1 有图片失败，2 用法错误，3 拒绝覆盖，4 另一个批处理正在写入（--no-wait），\n"
    "130 或 143 被 Ctrl-C 或 SIGTERM 停止（128 加信号编号），有图片未开始转换。\n";

// The exit statuses listed here follow the values of ExitStatus in BatchRun.h, so a new status
// there needs a line in both texts. The defaults and ranges written here are text only; nothing in
// this file checks them against what the options do.
const char englishUsage[] =
    "Usage: lumo-batch [OPTIONS] SOURCE\n"
    "Watermarks a picture, or every picture of a folder, into the folder \"converted\" beside it, as the window's Convert does.\n"
    "\n"
    "  --size WxH            output size (default: same size as the source)\n"
    "  --red N, --green N, --blue N, --brightness N\n"
    "                        colour adjustments, -50 ... 50 (default 0)\n"
    "  --text TEXT           watermark text (default: the program's name)\n"
    "  --font FACE           watermark face (default: the first installed fallback face)\n"
    "  --font-size N         8 ... 72, drawn at twice that many points (default 20)\n"
    "  --color #RRGGBB       text colour (default #000000)\n"
    "  --opacity N           0 ... 255 (default 100)\n"
    "  --placement P         top-left, center, bottom-center or bottom-right (default bottom-right)\n"
    "  --type T              unchanged, jpg, gif, png, bmp or tiff (default unchanged)\n"
    "  --settings FILE       start from a settings.dat record, then apply the other options\n"
    "  --overwrite           write into an existing \"converted\" folder without asking\n"
    "  --limit N             convert at most the first N pictures of each folder in the window's order\n"
    "                        (the window's limit is 100; default: every picture); the summary counts the rest\n"
    "  --jobs N              pictures converted at once (default: the number of cores)\n"
    "  --memory MB           memory the pictures converted at once may take together, judged from\n"
    "                        the sizes their headers declare (default 1024, or half the physical\n"
    "                        memory if that is less); a picture needing more runs alone\n"
    "  --quiet               no progress and no summary\n"
    "  --no-wait             when another batch is writing into the output folder, end at once instead of waiting\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 all converted, 1 some failed, 2 usage error, 3 overwrite declined,\n"
    "4 another batch was writing into the output folder (--no-wait),\n"
    "130 or 143 stopped by Ctrl-C or SIGTERM (128 plus the signal's number) with pictures not started.\n";

} // namespace

QString batchUsage()
{
    // Any non-zero uiEnglish chooses English and zero chooses Chinese. fromUtf8 assumes the
    // literals hold UTF-8 bytes, which holds only while the source is saved as UTF-8 and compiled
    // with a UTF-8 narrow character set; otherwise the Chinese text prints garbled.
    return QString::fromUtf8(uiEnglish.load() != 0 ? englishUsage : chineseUsage);
}
