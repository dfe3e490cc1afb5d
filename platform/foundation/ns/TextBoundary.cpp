#include "ns/TextBoundary.h"

#include <unicode/ubrk.h>

#include <algorithm>
#include <memory>

namespace ns::text_boundary {

namespace {

// How far around an index the iterators look. A cluster or a word longer
// than this is cut at the window's edge, which keeps each call local.
constexpr size_t kBoundaryWindow = 4096;

struct BreakIteratorCloser {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
using OwnedIterator = std::unique_ptr<UBreakIterator, BreakIteratorCloser>;

// Opening an iterator loads and unpacks ICU's rules, which costs far more
// than the boundary it finds: each thread keeps one of each kind and
// points it at each text in turn. A caller that asks while the kept one is
// in use (none does now) gets one of its own.
struct KeptIterator {
    OwnedIterator iterator;
    bool inUse = false;
};

KeptIterator& keptIterator(UBreakIteratorType type)
{
    thread_local KeptIterator character;
    thread_local KeptIterator word;
    return type == UBRK_CHARACTER ? character : word;
}

// An iterator over text[from, to), or none when ICU cannot make one.
class BreakIterator {
public:
    BreakIterator(UBreakIteratorType type, const std::u16string& text, size_t from, size_t to)
    {
        const auto* units = reinterpret_cast<const UChar*>(text.data() + from);
        const auto length = int32_t(to - from);
        UErrorCode status = U_ZERO_ERROR;
        KeptIterator& kept = keptIterator(type);
        if (!kept.inUse) {
            if (!kept.iterator)
                kept.iterator.reset(ubrk_open(type, "", nullptr, 0, &status));
            if (U_SUCCESS(status) && kept.iterator) {
                ubrk_setText(kept.iterator.get(), units, length, &status);
                if (U_SUCCESS(status)) {
                    kept_ = &kept;
                    kept.inUse = true;
                    iterator_ = kept.iterator.get();
                }
                return;
            }
            kept.iterator.reset();
            return;
        }
        own_.reset(ubrk_open(type, "", units, length, &status));
        if (U_FAILURE(status))
            own_.reset();
        iterator_ = own_.get();
    }
    ~BreakIterator()
    {
        if (kept_)
            kept_->inUse = false;
    }
    BreakIterator(const BreakIterator&) = delete;
    BreakIterator& operator=(const BreakIterator&) = delete;

    UBreakIterator* get() const { return iterator_; }
    explicit operator bool() const { return iterator_ != nullptr; }

private:
    KeptIterator* kept_ = nullptr;
    OwnedIterator own_;
    UBreakIterator* iterator_ = nullptr;
};

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A window start that does not split a surrogate pair.
size_t windowStart(const std::u16string& text, size_t index)
{
    size_t from = index > kBoundaryWindow ? index - kBoundaryWindow : 0;
    if (from > 0 && isLowSurrogate(text[from]) && isHighSurrogate(text[from - 1]))
        --from;
    return from;
}

size_t windowEnd(const std::u16string& text, size_t index)
{
    size_t to = std::min(text.size(), index + kBoundaryWindow);
    if (to < text.size() && isLowSurrogate(text[to]) && isHighSurrogate(text[to - 1]))
        ++to;
    return to;
}

// Units only, for when ICU has no iterator: surrogate pairs stay whole.
size_t nextUnit(const std::u16string& text, size_t index)
{
    size_t i = index + 1;
    if (i < text.size() && isHighSurrogate(text[index]) && isLowSurrogate(text[i]))
        ++i;
    return i;
}

size_t previousUnit(const std::u16string& text, size_t index)
{
    size_t i = index - 1;
    if (i > 0 && isLowSurrogate(text[i]) && isHighSurrogate(text[i - 1]))
        --i;
    return i;
}

bool isWordStatus(int32_t status)
{
    return status >= UBRK_WORD_NONE_LIMIT;
}

} // namespace

size_t nextCharacter(const std::u16string& text, size_t index)
{
    if (index >= text.size())
        return text.size();
    const size_t from = windowStart(text, index);
    const size_t to = windowEnd(text, index);
    const BreakIterator iterator(UBRK_CHARACTER, text, from, to);
    if (!iterator)
        return nextUnit(text, index);
    const int32_t next = ubrk_following(iterator.get(), int32_t(index - from));
    return next == UBRK_DONE ? to : from + size_t(next);
}

std::vector<size_t> characterEnds(const std::u16string& text)
{
    std::vector<size_t> ends;
    if (text.empty())
        return ends;
    const BreakIterator iterator(UBRK_CHARACTER, text, 0, text.size());
    if (!iterator) {
        for (size_t at = 0; at < text.size();)
            ends.push_back(at = nextUnit(text, at));
        return ends;
    }
    for (int32_t end = ubrk_following(iterator.get(), 0); end != UBRK_DONE; end = ubrk_next(iterator.get()))
        ends.push_back(size_t(end));
    if (ends.empty() || ends.back() != text.size())
        ends.push_back(text.size());
    return ends;
}

size_t previousCharacter(const std::u16string& text, size_t index)
{
    index = std::min(index, text.size());
    if (index == 0)
        return 0;
    const size_t from = windowStart(text, index);
    const size_t to = windowEnd(text, index);
    const BreakIterator iterator(UBRK_CHARACTER, text, from, to);
    if (!iterator)
        return previousUnit(text, index);
    const int32_t previous = ubrk_preceding(iterator.get(), int32_t(index - from));
    return previous == UBRK_DONE ? from : from + size_t(previous);
}

size_t nextWordEnd(const std::u16string& text, size_t index)
{
    index = std::min(index, text.size());
    size_t from = windowStart(text, index);
    while (index < text.size()) {
        const size_t to = windowEnd(text, index);
        const BreakIterator iterator(UBRK_WORD, text, from, to);
        if (!iterator)
            return text.size();
        int32_t end = ubrk_following(iterator.get(), int32_t(index - from));
        while (end != UBRK_DONE) {
            if (isWordStatus(ubrk_getRuleStatus(iterator.get())))
                return from + size_t(end);
            end = ubrk_next(iterator.get());
        }
        // No word in this window: go on from its end.
        if (to >= text.size())
            return text.size();
        index = to;
        from = windowStart(text, index);
    }
    return text.size();
}

size_t previousWordStart(const std::u16string& text, size_t index)
{
    index = std::min(index, text.size());
    size_t to = windowEnd(text, index);
    while (index > 0) {
        const size_t from = windowStart(text, index);
        const BreakIterator iterator(UBRK_WORD, text, from, to);
        if (!iterator)
            return 0;
        int32_t end = int32_t(index - from);
        int32_t start = ubrk_preceding(iterator.get(), end);
        while (start != UBRK_DONE) {
            // The status of the segment [start, end) is read at its end.
            ubrk_following(iterator.get(), start);
            const bool word = isWordStatus(ubrk_getRuleStatus(iterator.get()));
            if (word)
                return from + size_t(start);
            end = start;
            start = ubrk_preceding(iterator.get(), end);
        }
        if (from == 0)
            return 0;
        index = from;
        to = windowEnd(text, index);
    }
    return 0;
}

void wordRangeAt(const std::u16string& text, size_t index, size_t& start, size_t& end)
{
    index = std::min(index, text.size());
    start = end = index;
    if (text.empty())
        return;
    // At the very end, the word before the caret.
    const size_t at = index == text.size() ? previousCharacter(text, index) : index;
    const size_t from = windowStart(text, at);
    const size_t to = windowEnd(text, at);
    const BreakIterator iterator(UBRK_WORD, text, from, to);
    if (!iterator) {
        start = at;
        end = nextUnit(text, at);
        return;
    }
    const int32_t local = int32_t(at - from);
    const int32_t after = ubrk_following(iterator.get(), local);
    const int32_t before = ubrk_isBoundary(iterator.get(), local) ? local : ubrk_preceding(iterator.get(), local);
    start = from + size_t(before == UBRK_DONE ? 0 : before);
    end = after == UBRK_DONE ? to : from + size_t(after);
}

} // namespace ns::text_boundary
