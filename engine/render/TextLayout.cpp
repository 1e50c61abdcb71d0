/*
 * Turns a text into measured lines. layout() cuts it into paragraphs at '\n' and, when there is a
 * box width, passes each to wrapParagraph(), which feeds the words to a Wrapper. The Wrapper
 * gathers one line at a time and appends it to the shared output on flush(), so a paragraph must
 * end with a flush or its last line is lost.
 */
#include "engine/render/TextLayout.h"

#include <cstddef>

namespace engine {
namespace {

// Length in bytes of the UTF-8 sequence that starts with `lead`; stray bytes count as one.
std::size_t sequenceLength(unsigned char lead) {
    // The tests run from the highest range down: 0xE2 fails the first and gives 3, while ASCII and
    // continuation bytes (0x80 to 0xBF) fall through to 1.
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

// `at` must be below s.size(). A sequence cut off at the end of the text is clamped to the end, so
// substr() and remove_prefix() stay in range.
std::size_t nextBoundary(std::string_view s, std::size_t at) {
    const std::size_t next = at + sequenceLength(static_cast<unsigned char>(s[at]));
    return next > s.size() ? s.size() : next;
}

class Wrapper {
public:
    Wrapper(int boxWidth, const TextLayout::Measure& measure, std::vector<TextLayout::Line>& out)
        : boxWidth_(boxWidth), measure_(measure), out_(out) {}

    // Measures the whole candidate line instead of adding up word widths, so the stored width
    // includes the space and whatever the measure does between neighbouring characters.
    void addWord(std::string_view word) {
        std::string candidate = current_;
        if (!candidate.empty()) {
            candidate += ' ';
        }
        candidate += word;
        const int width = measure_(candidate);
        if (width <= boxWidth_) {
            current_ = std::move(candidate);
            currentWidth_ = width;
            return;
        }
        if (!current_.empty()) {
            flush();
        }
        // Also reached by a word that fits a line of its own; it then stays whole in current_.
        breakLongWord(word);
    }

    void flush() {
        out_.push_back({current_, current_.empty() ? 0 : currentWidth_});
        current_.clear();
        currentWidth_ = 0;
    }

private:
    // Puts as many characters on each line as fit, at least one, and keeps the rest as current.
    void breakLongWord(std::string_view word) {
        while (!word.empty()) {
            // The first character is accepted without comparing it to the box, so each round
            // consumes something and the loop ends even in a box narrower than one character.
            std::size_t fit = nextBoundary(word, 0);
            int fitWidth = measure_(word.substr(0, fit));
            while (fit < word.size()) {
                const std::size_t next = nextBoundary(word, fit);
                const int width = measure_(word.substr(0, next));
                if (width > boxWidth_) {
                    break;
                }
                fit = next;
                fitWidth = width;
            }
            current_ = std::string(word.substr(0, fit));
            currentWidth_ = fitWidth;
            word.remove_prefix(fit);
            // The last piece is not flushed, so the next word can still join its line.
            if (!word.empty()) {
                flush();
            }
        }
    }

    int boxWidth_;
    // Held by reference, like out_, so both must outlive the Wrapper.
    const TextLayout::Measure& measure_;
    std::vector<TextLayout::Line>& out_;
    std::string current_;
    int currentWidth_ = 0;
};

void wrapParagraph(std::string_view paragraph, int boxWidth, const TextLayout::Measure& measure,
                   std::vector<TextLayout::Line>& out) {
    Wrapper wrapper(boxWidth, measure, out);
    std::size_t start = 0;
    while (start <= paragraph.size()) {
        std::size_t end = paragraph.find(' ', start);
        if (end == std::string_view::npos) {
            end = paragraph.size();
        }
        // Empty pieces between spaces are skipped, so runs of spaces shrink to one and leading or
        // trailing ones vanish when wrapping.
        if (end > start) {
            wrapper.addWord(paragraph.substr(start, end - start));
        }
        start = end + 1;
    }
    // A paragraph without words still adds one empty line here, which keeps blank lines visible.
    wrapper.flush();
}

} // namespace

std::vector<TextLayout::Line> TextLayout::layout(std::string_view utf8, int boxWidth,
                                                 const Measure& measure) {
    std::vector<Line> lines;
    std::size_t start = 0;
    // The comparison includes the end, so "a\n" gives "a" and an empty line, and an empty text
    // gives one empty line.
    while (start <= utf8.size()) {
        std::size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) {
            end = utf8.size();
        }
        std::string_view paragraph = utf8.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') {
            paragraph.remove_suffix(1);
        }
        if (boxWidth > 0) {
            wrapParagraph(paragraph, boxWidth, measure, lines);
        } else {
            // Without a box width the paragraph is kept as written, with all its spaces.
            lines.push_back({std::string(paragraph), paragraph.empty() ? 0 : measure(paragraph)});
        }
        start = end + 1;
    }
    return lines;
}

} // namespace engine
