#include "host/render/TextFit.h"

#include <algorithm>
#include <limits>
#include <string>

namespace host {
namespace {

using Word = std::vector<TextRun>;

// The runs cut at spaces into words, each word keeping the colours of its pieces; runs of spaces
// and line breaks only separate words.
std::vector<Word> SplitWords(const std::vector<TextRun>& runs) {
    std::vector<Word> words(1);
    for (const TextRun& run : runs) {
        std::string piece;
        auto flush = [&] {
            if (!piece.empty()) words.back().push_back({piece, run.color});
            piece.clear();
        };
        for (char c : run.text) {
            if (c == ' ' || c == '\n') {
                flush();
                if (!words.back().empty()) words.emplace_back();
            } else {
                piece += c;
            }
        }
        flush();
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

// Words [first, last) as one line, one space between them.
void AppendLine(std::vector<TextRun>& out, const std::vector<Word>& words, std::size_t first,
                std::size_t last) {
    for (std::size_t w = first; w < last; ++w) {
        if (w > first) out.push_back({" ", words[w].front().color});
        out.insert(out.end(), words[w].begin(), words[w].end());
    }
}

bool IsBreak(const TextRun& run) {
    return run.text == " " || run.text == "\n";
}

// Gives fitted runs the colours of `runs`, which cut into the same pieces of words in the same
// order; the spaces and line breaks between words take the colour of the piece after them.
void Recolour(std::vector<TextRun>& fitted, const std::vector<TextRun>& runs) {
    std::vector<Color> pieces;
    for (const Word& word : SplitWords(runs))
        for (const TextRun& piece : word)
            pieces.push_back(piece.color);
    std::size_t next = 0;
    for (TextRun& run : fitted)
        if (!IsBreak(run) && next < pieces.size()) run.color = pieces[next++];
    for (std::size_t i = fitted.size(); i-- > 1;)
        if (IsBreak(fitted[i - 1])) fitted[i - 1].color = fitted[i].color;
}

} // namespace

FittedText FitText(TextAtlas& atlas, const std::vector<TextRun>& runs, Vector2 box, float maxHeight,
                   int maxLines) {
    FittedText best;
    const std::vector<Word> words = SplitWords(runs);
    if (words.empty() || !atlas.ok() || maxHeight <= 0 || box.x <= 0 || box.y <= 0) return best;
    const float unit = TextAtlas::kBakeHeight;
    const std::size_t n = words.size();

    // Width of words [i, j) on one line, at the bake height.
    std::vector<std::vector<float>> width(n, std::vector<float>(n + 1, 0));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j <= n; ++j) {
            std::vector<TextRun> line;
            AppendLine(line, words, i, j);
            width[i][j] = atlas.LayOut(line, unit, 0).size.x;
        }

    const int most = std::clamp(maxLines, 1, static_cast<int>(n));
    const float blockOfOne = atlas.LayOut({{"X", Color(1)}}, unit, 0).size.y;
    const float blockOfTwo = atlas.LayOut({{"X\nX", Color(1)}}, unit, 0).size.y;
    for (int lines = 1; lines <= most; ++lines) {
        // narrowest[k][i]: the narrowest widest line of words [i, n) in k lines; next[k][i]: where
        // the first of those lines ends.
        const float inf = std::numeric_limits<float>::infinity();
        std::vector<std::vector<float>> narrowest(lines + 1, std::vector<float>(n + 1, inf));
        std::vector<std::vector<std::size_t>> next(lines + 1, std::vector<std::size_t>(n + 1, n));
        narrowest[0][n] = 0;
        for (int k = 1; k <= lines; ++k)
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = i + 1; j <= n; ++j) {
                    const float widest = std::max(width[i][j], narrowest[k - 1][j]);
                    if (widest < narrowest[k][i]) {
                        narrowest[k][i] = widest;
                        next[k][i] = j;
                    }
                }
        if (narrowest[lines][0] == inf) continue;
        const float blockHeight = blockOfOne + (blockOfTwo - blockOfOne) * float(lines - 1);
        const float height =
            std::min({maxHeight, unit * box.x / narrowest[lines][0], unit * box.y / blockHeight});
        if (height <= best.height) continue;
        best.height = height;
        best.lines = lines;
        best.runs.clear();
        for (std::size_t i = 0, k = static_cast<std::size_t>(lines); i < n; --k) {
            const std::size_t j = next[k][i];
            if (i > 0) best.runs.push_back({"\n", words[i].front().color});
            AppendLine(best.runs, words, i, j);
            i = j;
        }
    }
    if (best.lines == 0) return best;
    // Measured as it will be drawn; kerning across the joins can add a hair, which shrinks it again.
    best.size = atlas.LayOut(best.runs, best.height, 0).size;
    const float over = std::max(best.size.x / box.x, best.size.y / box.y);
    if (over > 1) {
        best.height /= over * 1.001f;
        best.size = atlas.LayOut(best.runs, best.height, 0).size;
    }
    return best;
}

FittedText TextFitter::Fit(const std::vector<TextRun>& runs, Vector2 box, float maxHeight, int maxLines) {
    // The key holds every input but the colours: the numbers as they lie in memory, then the runs,
    // told apart by a byte no text holds.
    std::string key(reinterpret_cast<const char*>(&box), sizeof box);
    key.append(reinterpret_cast<const char*>(&maxHeight), sizeof maxHeight);
    key.append(reinterpret_cast<const char*>(&maxLines), sizeof maxLines);
    for (const TextRun& run : runs) {
        key += run.text;
        key += '\x1f';
    }
    auto found = fits_.find(key);
    if (found == fits_.end()) {
        if (fits_.size() >= 512) fits_.clear(); // texts that change every frame (a countdown) do not pile up
        found = fits_.emplace(std::move(key), FitText(atlas_, runs, box, maxHeight, maxLines)).first;
    }
    FittedText fitted = found->second;
    Recolour(fitted.runs, runs);
    return fitted;
}

FittedText FitLabel(TextFitter& fitter, const TextLabel& label, const std::vector<TextRun>& runs) {
    const RectTransform* rect = label.rectTransform();
    if (!rect) return {};
    const ScreenRect layout = rect->GetScreenRect();
    const ScreenRect drawn = rect->GetDrawnRect();
    const float grown = layout.size.y > 0 ? drawn.size.y / layout.size.y : 1.0f;
    return fitter.Fit(runs, drawn.size, label.fontSize * rect->scaleFactor() * grown, label.maxLines);
}

FittedText FitLabel(TextAtlas& atlas, const TextLabel& label, const std::vector<TextRun>& runs) {
    TextFitter once(atlas);
    return FitLabel(once, label, runs);
}

} // namespace host
