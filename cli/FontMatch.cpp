/*
 * Finds a typed font family among installed ones, either exactly ignoring case or as up to five
 * suggestions ranked by how close they are.
 */
#include "cli/FontMatch.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int mostSuggestions = 5;

// Levenshtein distance kept in one row: diagonal holds the previous row's value at j - 1 before it
// is overwritten. For example arail and arial are 2 apart, since a swapped pair costs two
// substitutions.
int editDistance(const QString& a, const QString& b)
{
    std::vector<int> row(size_t(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            const int substitution = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, substitution});
            diagonal = above;
        }
    }
    return row.back();
}

// Lower is closer; -1 when the family is not close at all. A family's
// beginning counts too, since people often type only the first words.
int closeness(const QString& wanted, const QString& family)
{
    if (family.contains(wanted) || wanted.contains(family))
        return 0;
    const int distance = std::min(editDistance(wanted, family), editDistance(wanted, family.left(wanted.size())));
    // The allowance grows with what was typed: dejavu sanz (11 characters) tolerates 3, and
    // against dejavu sans mono cut to 11 characters its distance is 1, so it scores 1.
    const int tolerated = std::max<int>(2, int(wanted.size()) / 3);
    return distance <= tolerated ? distance : -1;
}

} // namespace

QString installedFamily(const QString& wanted, const QStringList& families)
{
    for (const QString& family : families) {
        if (family.compare(wanted, Qt::CaseInsensitive) == 0)
            return family;
    }
    return {};
}

QStringList closeFamilies(const QString& wanted, const QStringList& families)
{
    const QString key = wanted.trimmed().toCaseFolded();
    std::vector<std::pair<int, QString>> ranked;
    // An empty key would be contained in every family, so it yields no suggestions.
    if (!key.isEmpty()) {
        for (const QString& family : families) {
            const int score = closeness(key, family.toCaseFolded());
            if (score >= 0)
                ranked.emplace_back(score, family);
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList best;
    for (const auto& [score, family] : ranked) {
        if (best.size() == mostSuggestions)
            break;
        best << family;
    }
    return best;
}
