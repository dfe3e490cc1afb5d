// ns::LayoutConstraint::constraintsWithVisualFormat: the visual format
// language. Formats may come from anywhere (resources, settings), so the
// parser reads them defensively: one pass, no recursion, numbers parsed by
// hand (no "nan" or "inf" spelled in), and every failure reported with the
// position where it was found.

#include "ns/LayoutConstraint.h"

#include "ns/Log.h"
#include "ns/View.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ns {

namespace {

// One condition on a size or a spacing. When view is set, constant plays no part:
// addSizePredicates then relates the two sizes with an offset of 0.
struct VisualPredicate {
    LayoutRelation relation = LayoutRelation::Equal;
    double constant = 0;
    Ref<View> view;  // set when the predicate relates to another view's size
    float priority = LayoutPriorityRequired;
};

// A connection between two items of the line.
struct VisualConnection {
    enum class Kind { Flush, Standard, Predicates } kind = Kind::Flush;
    // Filled for Kind::Predicates only, and then with at least one entry, because
    // parsePredicateList fails on an empty pair of parentheses.
    std::vector<VisualPredicate> predicates;
};

// Reads the format left to right and makes constraints as it goes: parse drives the loop,
// parseView and parseConnection read the pieces, and connect and addSizePredicates turn them into
// constraints through add. An instance serves one parse, since parse moves made_ out. The format,
// metrics and views are held by reference and must outlive it.
class VisualFormatParser {
public:
    VisualFormatParser(std::string_view format, LayoutFormatOptions options, const Dict& metrics, const Dict& views)
        : s_(format), options_(options), metrics_(metrics), views_(views)
    {
    }

    // Gives nullopt on failure, and only then does errorText have something to tell. An empty
    // vector is a success: "[a]" names a view but relates it to nothing.
    std::optional<std::vector<Ref<LayoutConstraint>>> parse();
    std::string errorText() const;

private:
    struct Item {
        Ref<View> view;
        size_t at = 0;
    };

    // Keeps the first failure only, so an outer method that fails later cannot hide the precise
    // cause. It returns false so that callers can write return fail(...). An empty error_ also
    // means "nothing failed yet", which the callers of metricNamed rely on, so a message must
    // never be empty.
    bool fail(size_t at, std::string message)
    {
        if (error_.empty()) {
            error_ = std::move(message);
            errorAt_ = at;
        }
        return false;
    }
    bool atEnd() const { return pos_ >= s_.size(); }
    // The '\0' at the end matches no character of the grammar, so callers can compare without
    // testing atEnd first.
    char peek() const { return atEnd() ? '\0' : s_[pos_]; }
    // Blanks and tabs only: a line break in a format is an error.
    void skipSpaces()
    {
        while (!atEnd() && (s_[pos_] == ' ' || s_[pos_] == '\t'))
            ++pos_;
    }
    // Skips blanks even when c is not there, so after a false result pos_ stands on the character
    // that was found instead, ready for an error message.
    bool eat(char c)
    {
        skipSpaces();
        if (peek() != c)
            return false;
        ++pos_;
        return true;
    }
    // Quotes printable ASCII only, so that the message never carries a control byte or a lone
    // piece of a UTF-8 sequence.
    std::string found() const
    {
        if (atEnd())
            return "the end of the format";
        unsigned char c = static_cast<unsigned char>(s_[pos_]);
        if (c < 0x20 || c >= 0x7f)
            return "a character that has no place in a format";
        return "'" + std::string(1, char(c)) + "'";
    }

    bool parseOrientation();
    bool parseName(std::string& out);
    bool parseNumber(double& out, bool allowSign);
    bool parseView(Item& out);
    bool parseConnection(VisualConnection& out);
    bool parsePredicateList(std::vector<VisualPredicate>& out, bool viewsAllowed);
    bool parsePredicate(VisualPredicate& out, bool viewsAllowed);
    bool parsePriority(float& out);
    bool metricNamed(const std::string& name, size_t at, double& out);
    bool checkOptions();

    // Which item of a connection, if any, is the superview.
    enum class Ends { Siblings, SuperviewFirst, SuperviewLast };
    void connect(View* earlier, View* later, const VisualConnection& c, Ends ends);
    void addSizePredicates(View* view, const std::vector<VisualPredicate>& predicates);
    void add(View* first, LayoutAttribute a1, LayoutRelation relation, View* second, LayoutAttribute a2,
             double constant, float priority);

    std::string_view s_;
    LayoutFormatOptions options_;
    const Dict& metrics_;
    const Dict& views_;
    size_t pos_ = 0;
    bool vertical_ = false;
    std::string error_;
    size_t errorAt_ = 0;
    // Constraints in the order they were made: a view's sizes come before the connection that
    // leads to it, and the alignments come last. A failed parse never hands them out.
    std::vector<Ref<LayoutConstraint>> made_;
};

bool isNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// A digit may follow but not start a name, so one character of lookahead tells a name from a
// number.
bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9');
}

// Negating both sides of an inequality turns it round; connect needs this where spacing is
// measured leftwards.
LayoutRelation flipped(LayoutRelation r)
{
    return r == LayoutRelation::Equal           ? r
           : r == LayoutRelation::LessThanOrEqual ? LayoutRelation::GreaterThanOrEqual
                                                  : LayoutRelation::LessThanOrEqual;
}

// The prefix is optional and its absence means horizontal. Views stand in brackets, so an H or V
// here can only be an orientation, and one without ':' right after it is an error.
bool VisualFormatParser::parseOrientation()
{
    skipSpaces();
    char c = peek();
    if (c != 'H' && c != 'V')
        return true;
    size_t at = pos_++;
    if (peek() != ':')
        return fail(at, std::string("Expected ':' after '") + c + "' to name the orientation");
    ++pos_;
    vertical_ = c == 'V';
    return true;
}

bool VisualFormatParser::parseName(std::string& out)
{
    skipSpaces();
    size_t start = pos_;
    if (!isNameStart(peek()))
        return fail(pos_, "Expected a name, found " + found());
    while (!atEnd() && isNameChar(s_[pos_]))
        ++pos_;
    out.assign(s_.substr(start, pos_ - start));
    return true;
}

// Takes digits with at most one dot, so "8", ".5" and "8." pass while "." and "1.2.3" fail. There
// is no exponent: "1e5" stops after the 1 and the caller then trips over the 'e'. out is written
// only on success.
bool VisualFormatParser::parseNumber(double& out, bool allowSign)
{
    skipSpaces();
    size_t start = pos_;
    if (allowSign && (peek() == '-' || peek() == '+'))
        ++pos_;
    size_t digits = 0, dots = 0;
    while (!atEnd() && ((s_[pos_] >= '0' && s_[pos_] <= '9') || s_[pos_] == '.')) {
        (s_[pos_] == '.' ? dots : digits)++;
        ++pos_;
    }
    if (digits == 0 || dots > 1)
        return fail(start, "Expected a number");
    std::string_view text = s_.substr(start, pos_ - start);
    // std::from_chars accepts a leading '-' but not a '+'.
    if (text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone can still exceed a double when there are some hundreds of them; from_chars
    // reports that through ec.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return fail(start, "The number is out of range");
    out = value;
    return true;
}

// False has two meanings: with error_ still empty the name is not a metric and the caller may look
// elsewhere; with error_ set the metric exists but cannot be used, and the caller must stop.
bool VisualFormatParser::metricNamed(const std::string& name, size_t at, double& out)
{
    auto it = metrics_.find(name);
    if (it == metrics_.end())
        return false;
    if (!it->second.isNumber())
        return fail(at, "The metric '" + name + "' is not a number");
    double value = it->second.toDouble();
    if (!std::isfinite(value))
        return fail(at, "The metric '" + name + "' is not a finite number");
    out = value;
    return true;
}

// Reads what follows an '@', a number or a metric. The range is checked on the double, before it
// is narrowed to float.
bool VisualFormatParser::parsePriority(float& out)
{
    skipSpaces();
    size_t at = pos_;
    double value = 0;
    if (isNameStart(peek())) {
        std::string name;
        if (!parseName(name))
            return false;
        if (!metricNamed(name, at, value))
            return error_.empty() ? fail(at, "'" + name + "' is not a key in the metrics dictionary") : false;
    } else if (!parseNumber(value, false)) {
        return false;
    }
    if (!(value > 0 && value <= LayoutPriorityRequired))
        return fail(at, "A priority must be greater than 0 and at most 1000");
    out = float(value);
    return true;
}

// Reads relation, value and priority, of which only the value is required: "50" keeps the defaults
// and means equal to 50 at required priority, while ">=50@700" sets all three.
bool VisualFormatParser::parsePredicate(VisualPredicate& out, bool viewsAllowed)
{
    skipSpaces();
    // substr throws when pos_ lies past the end, so every step that advances pos_ has to stop at
    // s_.size().
    if (s_.substr(pos_, 2) == "==" || s_.substr(pos_, 2) == "<=" || s_.substr(pos_, 2) == ">=") {
        out.relation = s_[pos_] == '=' ? LayoutRelation::Equal
                       : s_[pos_] == '<' ? LayoutRelation::LessThanOrEqual
                                         : LayoutRelation::GreaterThanOrEqual;
        pos_ += 2;
    } else if (peek() == '=' || peek() == '<' || peek() == '>') {
        return fail(pos_, "A relation is written ==, <= or >=");
    }
    skipSpaces();
    size_t at = pos_;
    if (isNameStart(peek())) {
        std::string name;
        if (!parseName(name))
            return false;
        // Metrics are searched first, so a name in both dictionaries means the metric. A metric
        // that is not a number fails here and does not fall back to the view of that name.
        if (!metricNamed(name, at, out.constant)) {
            if (!error_.empty())
                return false;
            auto it = viewsAllowed ? views_.find(name) : views_.end();
            if (it == views_.end())
                return fail(at, "'" + name + "' is not a key in the metrics" +
                                    std::string(viewsAllowed ? " or views" : "") + " dictionary");
            out.view = it->second.objectAs<View>();
            if (!out.view)
                return fail(at, "The value of '" + name + "' in the views dictionary is not a view");
        }
    } else if (!parseNumber(out.constant, true)) {
        return false;
    }
    if (eat('@'))
        return parsePriority(out.priority);
    return true;
}

// Two forms: a parenthesised list, or a bare value without relation, sign or priority. parseView
// calls this only on a '(', so the bare form serves connections: in "-8-" the second hyphen must
// stay unread as the closing one, and a negative spacing has to be written "-(-8)-".
bool VisualFormatParser::parsePredicateList(std::vector<VisualPredicate>& out, bool viewsAllowed)
{
    skipSpaces();
    if (!eat('(')) {
        // A bare number or metric: an equality.
        VisualPredicate p;
        size_t at = pos_;
        if (isNameStart(peek())) {
            std::string name;
            if (!parseName(name))
                return false;
            if (!metricNamed(name, at, p.constant))
                return error_.empty() ? fail(at, "'" + name + "' is not a key in the metrics dictionary") : false;
        } else if (!parseNumber(p.constant, false)) {
            return false;
        }
        out.push_back(std::move(p));
        return true;
    }
    do {
        VisualPredicate p;
        if (!parsePredicate(p, viewsAllowed))
            return false;
        out.push_back(std::move(p));
    } while (eat(','));
    if (!eat(')'))
        return fail(pos_, "Expected ',' or ')' in the predicate list, found " + found());
    return true;
}

// Reads "[name]" or "[name(predicates)]". The size constraints are made only once the closing
// bracket is read, and they need vertical_, so the orientation must be known by then.
bool VisualFormatParser::parseView(Item& out)
{
    skipSpaces();
    if (!eat('['))
        return fail(pos_, "Expected a view in brackets, found " + found());
    skipSpaces();
    size_t at = pos_;
    std::string name;
    if (!parseName(name))
        return false;
    auto it = views_.find(name);
    if (it == views_.end())
        return fail(at, "'" + name + "' is not a key in the views dictionary");
    out.view = it->second.objectAs<View>();
    out.at = at;
    if (!out.view)
        return fail(at, "The value of '" + name + "' in the views dictionary is not a view");
    std::vector<VisualPredicate> sizes;
    skipSpaces();
    if (peek() == '(') {
        if (!parsePredicateList(sizes, true))
            return false;
    }
    if (!eat(']'))
        return fail(pos_, "A view's predicates must end with ')' and the view with ']', found " + found());
    addSizePredicates(out.view.get(), sizes);
    return true;
}

// No hyphen is a success, not an error: the connection stays Flush and the caller decides whether
// what comes next fits. A lone hyphen before '[' or '|' is Standard; anything else must be a
// spacing closed by a second hyphen. The '[' or '|' itself is left for parse to read.
bool VisualFormatParser::parseConnection(VisualConnection& out)
{
    out = {};
    skipSpaces();
    size_t at = pos_;
    if (!eat('-'))
        return true;  // flush
    skipSpaces();
    if (atEnd())
        return fail(at, "A connection must be followed by a view or '|'");
    if (peek() == '[' || peek() == '|') {
        out.kind = VisualConnection::Kind::Standard;
        return true;
    }
    out.kind = VisualConnection::Kind::Predicates;
    if (!parsePredicateList(out.predicates, false))
        return false;
    if (!eat('-'))
        return fail(pos_, "Expected '-' after the spacing, found " + found());
    return true;
}

// Must run after parseOrientation, as the edges allowed depend on vertical_. Errors are put at
// position 0, since the options have no place in the format.
bool VisualFormatParser::checkOptions()
{
    using namespace LayoutFormat;
    LayoutFormatOptions align = options_ & AlignmentMask;
    LayoutFormatOptions direction = options_ & DirectionMask;
    if (options_ & ~(AlignmentMask | DirectionMask))
        return fail(0, "The options hold bits that mean nothing");
    // The mask is compared whole: a direction field with all its bits set matches none of the
    // cases that connect knows.
    if (direction == DirectionMask)
        return fail(0, "The options name no direction that exists");
    const LayoutFormatOptions horizontalEdges =
        AlignAllLeft | AlignAllRight | AlignAllLeading | AlignAllTrailing | AlignAllCenterX;
    const LayoutFormatOptions verticalEdges =
        AlignAllTop | AlignAllBottom | AlignAllCenterY | AlignAllLastBaseline | AlignAllFirstBaseline;
    if (align & ~(horizontalEdges | verticalEdges))
        return fail(0, "The options ask to align on something that is not an edge, centre or baseline");
    // In a horizontal line the connections already place the views along x. Aligning "[a]-[b]" on
    // Left as well would ask for both to start at the same x.
    if (!vertical_ && (align & horizontalEdges))
        return fail(0, "The options align a horizontal line on a horizontal edge; it can only be aligned vertically");
    if (vertical_ && (align & verticalEdges))
        return fail(0, "The options align a vertical line on a vertical edge; it can only be aligned horizontally");
    return true;
}

void VisualFormatParser::add(View* first, LayoutAttribute a1, LayoutRelation relation, View* second,
                             LayoutAttribute a2, double constant, float priority)
{
    auto c = LayoutConstraint::constraintWithItem(first, a1, relation, second, a2, 1, constant);
    c->setPriority(priority);
    made_.push_back(std::move(c));
}

// Makes one constraint per predicate, so "[a(>=50,<=100)]" gives two. Against a view the same
// dimension is compared, as in a's width equals b's width; against a number there is no second
// item.
void VisualFormatParser::addSizePredicates(View* view, const std::vector<VisualPredicate>& predicates)
{
    LayoutAttribute size = vertical_ ? LayoutAttribute::Height : LayoutAttribute::Width;
    for (const auto& p : predicates) {
        if (p.view)
            add(view, size, p.relation, p.view.get(), size, 0, p.priority);
        else
            add(view, size, p.relation, nullptr, LayoutAttribute::NotAnAttribute, p.constant, p.priority);
    }
}

// `later` starts where `earlier` ends plus the spacing; with a superview at
// the line's end the superview is `later`'s side that ends it.
void VisualFormatParser::connect(View* earlier, View* later, const VisualConnection& c, Ends ends)
{
    double standard = ends == Ends::Siblings ? LayoutStandardSiblingSpacing : LayoutStandardSuperviewSpacing;
    // A vertical line runs from top to bottom whatever direction the options name; that is read
    // for horizontal lines only.
    LayoutAttribute start = LayoutAttribute::Top, end = LayoutAttribute::Bottom;
    double sign = 1;
    if (!vertical_) {
        switch (options_ & LayoutFormat::DirectionMask) {
        case LayoutFormat::DirectionLeftToRight:
            start = LayoutAttribute::Left;
            end = LayoutAttribute::Right;
            break;
        case LayoutFormat::DirectionRightToLeft:
            // Laid out leftwards: each item's right edge follows the left
            // edge of the one before it.
            start = LayoutAttribute::Right;
            end = LayoutAttribute::Left;
            // The spacing is subtracted here. For "[a]-(>=8)-[b]" this makes b.Right <= a.Left -
            // 8, so both the constant's sign and the relation change.
            sign = -1;
            break;
        default:
            start = LayoutAttribute::Leading;
            end = LayoutAttribute::Trailing;
            break;
        }
    }
    // An edge of the superview is the matching edge, not the opposite one.
    LayoutAttribute earlierEdge = ends == Ends::SuperviewFirst ? start : end;
    // Constraints read later.edge = earlier.edge + spacing, also at the superview's end:
    // "[a]-20-|" laid out left to right gives super.Right = a.Right + 20. Making the superview the
    // later item there keeps the written spacing positive.
    LayoutAttribute laterEdge = ends == Ends::SuperviewLast ? end : start;
    auto relate = [&](LayoutRelation r) { return sign < 0 ? flipped(r) : r; };
    switch (c.kind) {
    case VisualConnection::Kind::Flush:
        add(later, laterEdge, LayoutRelation::Equal, earlier, earlierEdge, 0, LayoutPriorityRequired);
        return;
    case VisualConnection::Kind::Standard:
        add(later, laterEdge, LayoutRelation::Equal, earlier, earlierEdge, sign * standard, LayoutPriorityRequired);
        return;
    case VisualConnection::Kind::Predicates:
        for (const auto& p : c.predicates)
            add(later, laterEdge, relate(p.relation), earlier, earlierEdge, sign * p.constant, p.priority);
        return;
    }
}

// Reads orientation, an optional leading '|', one required view, then connection and view in turn
// until a '|' or the end. Each Item keeps a Ref to its view, so the raw pointers passed to connect
// stay valid throughout.
std::optional<std::vector<Ref<LayoutConstraint>>> VisualFormatParser::parse()
{
    if (!parseOrientation() || !checkOptions())
        return std::nullopt;
    std::vector<Item> items;
    skipSpaces();
    // An optional, because position 0 is a valid place for the bar, as in "|[a]".
    std::optional<size_t> leadingBar;
    VisualConnection leading;
    if (peek() == '|') {
        leadingBar = pos_++;
        if (!parseConnection(leading))
            return std::nullopt;
    }
    Item first;
    if (!parseView(first))
        return std::nullopt;
    items.push_back(first);
    if (leadingBar) {
        // The bar stands for the superview of the view beside it, so the leading connection has to
        // wait until that view has been read.
        View* super = first.view->superview();
        if (!super) {
            fail(*leadingBar, "Unable to interpret '|': the view next to it has no superview");
            return std::nullopt;
        }
        connect(super, first.view.get(), leading, Ends::SuperviewFirst);
    }
    // Each turn reads one connection and then looks at what follows it: a view goes round again,
    // while a '|' or the end of the format leaves the loop.
    for (;;) {
        VisualConnection c;
        size_t connectionAt = pos_;
        if (!parseConnection(c))
            return std::nullopt;
        skipSpaces();
        if (peek() == '[') {
            Item next;
            if (!parseView(next))
                return std::nullopt;
            // Must come before the push_back, while items.back() is still the view before next.
            connect(items.back().view.get(), next.view.get(), c, Ends::Siblings);
            items.push_back(std::move(next));
            continue;
        }
        if (peek() == '|') {
            size_t bar = pos_++;
            View* super = items.back().view->superview();
            if (!super) {
                fail(bar, "Unable to interpret '|': the view next to it has no superview");
                return std::nullopt;
            }
            connect(items.back().view.get(), super, c, Ends::SuperviewLast);
            break;
        }
        if (atEnd()) {
            // Reached by a format such as "[a]-8-", whose spacing is complete but leads nowhere. A
            // single trailing hyphen has already failed in parseConnection.
            if (c.kind != VisualConnection::Kind::Flush) {
                fail(connectionAt, "A connection must be followed by a view or '|'");
                return std::nullopt;
            }
            break;
        }
        fail(pos_, "Expected a view, a connection or '|', found " + found());
        return std::nullopt;
    }
    skipSpaces();
    if (!atEnd()) {
        fail(pos_, "Expected the end of the format after '|', found " + found());
        return std::nullopt;
    }
    // Alignment: each view's edge meets the one before it.
    for (long bit = 0; bit < 16; ++bit) {
        // The bit's number is used directly as the LayoutAttribute, so the alignment options and
        // that enum must be kept in step. Views are chained: for a, b and c, b is aligned to a and
        // c to b; a single view gets no constraint.
        if (!(options_ & (1ul << bit)))
            continue;
        auto attribute = LayoutAttribute(bit);
        for (size_t i = 1; i < items.size(); ++i)
            add(items[i].view.get(), attribute, LayoutRelation::Equal, items[i - 1].view.get(), attribute, 0,
                LayoutPriorityRequired);
    }
    // made_ is a member, so without the move the whole vector would be copied.
    return std::move(made_);
}

// Call only after a failed parse. At position 100 of a 200 character format, characters 40 to 159
// are shown with "..." on both sides, and the caret is indented by 3 + 60 = 63.
std::string VisualFormatParser::errorText() const
{
    // The format as it was written (control characters shown as spaces),
    // around the position when it is long, and a caret under the position.
    constexpr size_t Window = 60;
    size_t from = errorAt_ > Window ? errorAt_ - Window : 0;
    size_t to = std::min(s_.size(), errorAt_ + Window);
    std::string shown = from > 0 ? "..." : "";
    // Counts the leading "..." too, or the caret would stand three columns too far left.
    size_t caret = shown.size() + (errorAt_ - from);
    for (size_t i = from; i < to; ++i) {
        unsigned char c = static_cast<unsigned char>(s_[i]);
        // Control characters are replaced one for one, not dropped, so that the caret keeps its
        // column.
        shown += c < 0x20 || c == 0x7f ? ' ' : char(c);
    }
    if (to < s_.size())
        shown += "...";
    return "Unable to parse constraint format: " + error_ + " (at position " + std::to_string(errorAt_) + ")\n" +
           shown + "\n" + std::string(caret, ' ') + "^";
}

} // namespace

// All or nothing: a failure anywhere gives an empty vector, even if constraints had been made
// before it. As a valid format may also give none, callers tell the two apart by error, which is
// cleared on success and filled on failure.
std::vector<Ref<LayoutConstraint>> LayoutConstraint::constraintsWithVisualFormat(std::string_view format,
                                                                                 LayoutFormatOptions options,
                                                                                 const Dict& metrics,
                                                                                 const Dict& views, std::string* error)
{
    VisualFormatParser parser(format, options, metrics, views);
    auto made = parser.parse();
    if (made) {
        if (error)
            error->clear();
        return std::move(*made);
    }
    std::string text = parser.errorText();
    // Logged whether or not the caller passed error, and before text is moved into it.
    Log::write(LogSeverity::Error, "Layout", text);
    if (error)
        *error = std::move(text);
    return {};
}

} // namespace ns
