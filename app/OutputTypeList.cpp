/*
 * Lists the output types and finds the item that a stored type selects.
 */
#include "app/OutputTypeList.h"

#include "settings/UiText.h"

QStringList outputTypeListItems()
{
    return {uiText(textUnchanged), "jpg", "gif", "png", "bmp", "tiff"};
}

int outputTypeItem(const QStringList& items, const QString& outputType)
{
    const int count = int(items.size());
    for (int step = 1; step <= count; ++step) {
        // step % count visits items 1 to count-1 and then 0, e.g. with 6 items: 1, 2, 3, 4, 5, 0,
        // so "Unchanged" is tried last; with no items the loop never runs and the result is -1.
        const int item = step % count;
        if (items[item].startsWith(outputType, Qt::CaseInsensitive))
            return item;
    }
    return -1;
}
