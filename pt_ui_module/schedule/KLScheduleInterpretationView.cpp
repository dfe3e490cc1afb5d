/*
 * Keeps the interpreter rows as subviews and holds no list of its own: operations ask itemViews
 * for the rows and read their values through contentItem. Once rows are added, removed, marked or
 * edited, updateUI restacks them, since a warning changes a row's height, and tells the form. Rows
 * report their edits through the delegate calls, which re-mark the other rows holding the old
 * e-mail. Several methods protect the object first, because a callback may drop the last reference
 * to it.
 */
#include "schedule/KLScheduleInterpretationView.h"

#include "schedule/KLScheduleInterpreterItem.h"

#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLUtil.h"

#include <cctype>

namespace {

// The interface language (KLUtil's identifier, 1 to 10) to a language number.
constexpr int32_t kInterpretationLanguageOfIdentifier[] = {0, 1, 1, -1, 4, 3, 7, 2, 6, 5};

bool interpretationEmailValid(const std::string& email)
{
    return !email.empty() && KLUtil::isValidEmail(email);
}

} // namespace

KLScheduleInterpretationView::KLScheduleInterpretationView(ns::Rect frame) : ns::View(frame)
{
    setIdentifier("interpretationView");
}

KLScheduleInterpretationView::~KLScheduleInterpretationView()
{
    cleanUp();
}

std::vector<KLScheduleInterpreterItemView*> KLScheduleInterpretationView::itemViews() const
{
    std::vector<KLScheduleInterpreterItemView*> rows;
    // Subviews come in the order of adding, which gives the row order. The result is a snapshot of
    // plain pointers that own nothing, so a caller may remove rows while walking it but must keep
    // a row alive if it goes on using it.
    for (const ns::Ref<ns::View>& view : subviews())
        if (auto* row = dynamic_cast<KLScheduleInterpreterItemView*>(view.get()))
            rows.push_back(row);
    return rows;
}

void KLScheduleInterpretationView::initialItems()
{
    for (KLScheduleInterpreterItemView* row : itemViews()) {
        // The superview may hold the last reference. The delegate is cut before the removal so
        // that the row cannot call back into the list while leaving.
        auto keep = ns::protect(row);
        row->setDelegate(nullptr);
        row->removeFromSuperview();
    }
    updateUI();
}

void KLScheduleInterpretationView::addInterpreterItem()
{
    auto item = ns::make<KLScheduleInterpreterItem>();
    const int32_t language = getCurrentLanguageType();
    item->initWithEmail("", language < 0 ? 0 : language, KLScheduleInterpreterItem::kNoLanguage);
    addInterpreterItemWithData(item.get());
    updateUI();
}

void KLScheduleInterpretationView::addInterpreterItemWithData(const KLScheduleInterpreterItem* item)
{
    ns::Ref<KLScheduleInterpreterItemView> row = KLScheduleInterpreterItemView::initWithItem(item);
    // Set after the row is filled: filling selects the second language, which would otherwise
    // report a change to the list.
    row->setDelegate(this);
    ns::Rect rowFrame = row->frame();
    rowFrame.size.width = frame().size.width > 0 ? frame().size.width : rowFrame.size.width;
    row->setFrame(rowFrame);
    addSubview(row);
}

void KLScheduleInterpretationView::setInterpreterItemsWithArray(
    const std::vector<ns::Ref<KLScheduleInterpreterItem>>& items)
{
    for (KLScheduleInterpreterItemView* row : itemViews()) {
        auto keep = ns::protect(row);
        row->setDelegate(nullptr);
        row->removeFromSuperview();
    }
    // Null entries are skipped, and the layout runs once after the loop, so the form hears one
    // change instead of one per row.
    for (const ns::Ref<KLScheduleInterpreterItem>& item : items)
        if (item)
            addInterpreterItemWithData(item.get());
    updateUI();
}

std::vector<ns::Ref<KLScheduleInterpreterItem>> KLScheduleInterpretationView::interpreters() const
{
    std::vector<ns::Ref<KLScheduleInterpreterItem>> result;
    for (KLScheduleInterpreterItemView* row : itemViews()) {
        KLScheduleInterpreterItem* item = row->contentItem();
        // An invalid or repeated e-mail is handed out too; isLegal has to be asked separately.
        if (item && !item->email().empty())
            result.push_back(item->copy());
    }
    return result;
}

bool KLScheduleInterpretationView::isSameEmail(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    // The casts matter: tolower on a negative char is undefined behaviour.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool KLScheduleInterpretationView::isLegal()
{
    auto protect = ns::protect(this);
    const std::vector<KLScheduleInterpreterItemView*> rows = itemViews();
    // All values are copied before the first row is marked, so every comparison sees the same
    // state.
    std::vector<ns::Ref<KLScheduleInterpreterItem>> items;
    for (KLScheduleInterpreterItemView* row : rows)
        items.push_back(row->contentItem()->copy());
    bool legal = true;
    for (size_t index = 0; index < rows.size(); ++index) {
        const KLScheduleInterpreterItem& item = *items[index];
        const std::string& email = item.email();
        int64_t alert = KLScheduleInterpreterItemView::kAlertNone;
        if (interpretationEmailValid(email)) {
            bool repeated = false;
            for (size_t other = 0; other < items.size() && !repeated; ++other)
                repeated = other != index && isSameEmail(items[other]->email(), email);
            if (repeated)
                alert = KLScheduleInterpreterItemView::kAlertEmailRepeated;
            else if (item.secondLanguage() < 0 || item.firstLanguage() < 0)
                alert = KLScheduleInterpreterItemView::kAlertLanguageEmpty;
        } else if (!email.empty()) {
            alert = KLScheduleInterpreterItemView::kAlertEmailInvalid;
        } else if (item.secondLanguage() >= 0) {
            // A row with neither e-mail nor second language passes whatever its first language,
            // because addInterpreterItem fills that one in by itself.
            alert = KLScheduleInterpreterItemView::kAlertEmailEmpty;
        }
        // Set directly, since setItemView would hold on to an old language error even where the
        // e-mail is now found repeated.
        rows[index]->setAlertType(alert);
        legal = legal && alert == KLScheduleInterpreterItemView::kAlertNone;
    }
    updateUI();
    return legal;
}

void KLScheduleInterpretationView::updateUI()
{
    auto protect = ns::protect(this);
    const std::vector<KLScheduleInterpreterItemView*> rows = itemViews();
    double height = 0;
    // The y axis points up, so stacking starts from the last row. Two rows of heights 40 and 68,
    // in that order, get y 68 and y 0, and the list becomes 108 high; without rows it becomes 0.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        KLScheduleInterpreterItemView* row = *it;
        row->setFrameOrigin(ns::Point(row->frame().origin.x, height));
        height += row->frame().size.height;
    }
    setFrameSize(ns::Size(frame().size.width, height));
    if (auto delegate = delegate_.lock())
        delegate->interpretationItemDidChange();
}

int32_t KLScheduleInterpretationView::getCurrentLanguageType()
{
    const int identifier = KLUtil::getCurrentLaguageIdentifer();
    // Identifier 5 reads entry 4 and gives 4; identifier 4 reads entry 3 and gives −1, as does a
    // number outside the table.
    if (identifier < 1 || identifier > int(std::size(kInterpretationLanguageOfIdentifier)))
        return -1;
    return kInterpretationLanguageOfIdentifier[identifier - 1];
}

void KLScheduleInterpretationView::setItemView(KLScheduleInterpreterItemView* item, int64_t alertType)
{
    if (!item)
        return;
    if (item->alertType() == KLScheduleInterpreterItemView::kAlertLanguageEmpty) {
        KLScheduleInterpreterItem* content = item->contentItem();
        const bool languageMissing = content->secondLanguage() < 0 || content->firstLanguage() < 0;
        if (languageMissing && !content->email().empty())
            return;
    }
    item->setAlertType(alertType);
}

void KLScheduleInterpretationView::checkIfEmailRepeatWithEmailString(const std::string& email,
                                                                     KLScheduleInterpreterItemView* exceptItem)
{
    if (!interpretationEmailValid(email))
        return;
    auto protect = ns::protect(this);
    // The first match is held back, since alone it is no repeat; a second match marks both, and
    // later ones mark themselves.
    KLScheduleInterpreterItemView* first = nullptr;
    bool repeated = false;
    for (KLScheduleInterpreterItemView* row : itemViews()) {
        // exceptItem is ruled out before contentItem is called, so the row being edited keeps its
        // stored old values.
        if (row == exceptItem || !isSameEmail(row->contentItem()->email(), email))
            continue;
        if (!first) {
            first = row;
            continue;
        }
        if (!repeated)
            setItemView(first, KLScheduleInterpreterItemView::kAlertEmailRepeated);
        repeated = true;
        setItemView(row, KLScheduleInterpreterItemView::kAlertEmailRepeated);
    }
    if (first && !repeated)
        setItemView(first, KLScheduleInterpreterItemView::kAlertNone);
}

void KLScheduleInterpretationView::removeItemView(KLScheduleInterpreterItemView* item)
{
    removeInterpreterItem(item);
}

void KLScheduleInterpretationView::removeInterpreterItem(KLScheduleInterpreterItemView* item)
{
    if (!item || item->superview() != this)
        return;
    auto protect = ns::protect(this);
    auto keep = ns::protect(item);
    // Copied before the removal, then searched for among the remaining rows: a former twin may now
    // be the sole holder and must lose its mark.
    const std::string email = item->contentItem()->email();
    item->setDelegate(nullptr);
    item->removeFromSuperview();
    checkIfEmailRepeatWithEmailString(email, nullptr);
    updateUI();
}

void KLScheduleInterpretationView::emailDidChangeWithOldEmail(const std::string& oldEmail,
                                                              KLScheduleInterpreterItemView* item)
{
    // A row calls this with its old e-mail when editing begins. When editing ends it passes an
    // empty one, which skips the search and leaves just the layout.
    auto protect = ns::protect(this);
    if (interpretationEmailValid(oldEmail))
        checkIfEmailRepeatWithEmailString(oldEmail, item);
    updateUI();
}

void KLScheduleInterpretationView::targetLanguageDidChangeWithItem(ns::View* item)
{
    auto* row = dynamic_cast<KLScheduleInterpreterItemView*>(item);
    if (!row)
        return;
    auto protect = ns::protect(this);
    // A language choice can settle a language error and no other, so other alerts stay. The e-mail
    // is judged again because it may have been edited while the language error was held.
    if (row->alertType() == KLScheduleInterpreterItemView::kAlertLanguageEmpty) {
        KLScheduleInterpreterItem* content = row->contentItem();
        const std::string& email = content->email();
        // A language still missing keeps the error (redrawn on the field still empty).
        if (content->firstLanguage() < 0 || content->secondLanguage() < 0)
            row->setAlertType(KLScheduleInterpreterItemView::kAlertLanguageEmpty);
        else
            setItemView(row, interpretationEmailValid(email)  ? KLScheduleInterpreterItemView::kAlertNone
                             : !email.empty()                 ? KLScheduleInterpreterItemView::kAlertEmailInvalid
                                                              : KLScheduleInterpreterItemView::kAlertEmailEmpty);
    }
    updateUI();
}

void KLScheduleInterpretationView::cleanUp()
{
    // Cuts the callbacks to the form and from the rows; the rows themselves stay in place as
    // subviews.
    delegate_.set(nullptr);
    for (KLScheduleInterpreterItemView* row : itemViews())
        row->cleanUp();
}
