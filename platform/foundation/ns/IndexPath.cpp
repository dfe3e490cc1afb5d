/*
 * Stores a path's first two indexes in a fixed array and later ones in a vector, with length_
 * telling how many count. Comparing, hashing and printing read through indexAtPosition, so they
 * need not know where an index lives. Adding and removing change a copy and keep both stores in
 * step with length_.
 */
#include "ns/IndexPath.h"

#include "ns/Range.h"

namespace ns {

IndexPath::IndexPath(std::initializer_list<size_t> indexes)
    : IndexPath(std::vector<size_t>(indexes))
{
}

IndexPath::IndexPath(const std::vector<size_t>& indexes)
    : length_(indexes.size())
{
    for (size_t i = 0; i < indexes.size(); ++i) {
        if (i < 2)
            inline_[i] = indexes[i];
        else
            more_.push_back(indexes[i]);
    }
}

size_t IndexPath::indexAtPosition(size_t position) const
{
    if (position >= length_)
        return NotFound;
    return position < 2 ? inline_[position] : more_[position - 2];
}

IndexPath IndexPath::byAddingIndex(size_t index) const
{
    IndexPath copy = *this;
    if (copy.length_ < 2)
        copy.inline_[copy.length_] = index;
    else
        copy.more_.push_back(index);
    ++copy.length_;
    return copy;
}

IndexPath IndexPath::byRemovingLastIndex() const
{
    IndexPath copy = *this;
    if (copy.length_ == 0)
        return copy;
    --copy.length_;
    // The length is already lowered here: going from 3 to 2 pops more_, going from 2 to 1 clears
    // inline_[1].
    if (copy.length_ >= 2)
        copy.more_.pop_back();
    else
        copy.inline_[copy.length_] = 0;
    return copy;
}

std::strong_ordering IndexPath::operator<=>(const IndexPath& other) const
{
    const size_t common = length_ < other.length_ ? length_ : other.length_;
    for (size_t i = 0; i < common; ++i) {
        const size_t a = indexAtPosition(i);
        const size_t b = other.indexAtPosition(i);
        if (a != b)
            return a <=> b;
    }
    return length_ <=> other.length_;
}

size_t IndexPath::hash() const
{
    // Starting from the length tells {} and {0} apart; from 0, both would hash to 0.
    size_t h = length_;
    for (size_t i = 0; i < length_; ++i)
        h = h * 1000003u ^ indexAtPosition(i);
    return h;
}

std::string IndexPath::toString() const
{
    std::string out = "{";
    for (size_t i = 0; i < length_; ++i) {
        if (i > 0)
            out += ", ";
        out += std::to_string(indexAtPosition(i));
    }
    return out + "}";
}

} // namespace ns
