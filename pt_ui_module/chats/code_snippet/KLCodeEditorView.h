#pragma once
// KLCodeEditorView: the content of the code-snippet editor window. It
// holds the heading, the file-name field, the language field with its
// filtering list, the embedded source-code editor in a rounded frame, the
// status row (progress or error), the wrap check box and the Cancel and
// Create/Save buttons. Every language change configures the editor from the
// shared property store (lexer, keywords, styles, margins, caret,
// indentation, code page; see KLCodeEditorViewConfig.cpp) and recolours it
// once.
//
// The editor's view class is found at run time (the component may not be
// loaded: then there is no editor and every message answers 0). All
// messages go through the bridge at the end of this class, by the
// component's published numbers.
//
// The store, the editor class and the language list come from the
// code-snippet manager; a test may hand the view its own (Sources). The
// view only reads the store. Owned by its window; main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/CodeEditorView.h"
#include "ns/TextField.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class KLAutoShowToolTipTextField;
class KLButton;
class KLCheckButton;
class KLCodeBackColorView;
class KLFileNameTextField;
class KLMoreInfoTextField;
class KLTableViewMenu;
class PropSetFile;
class StyleDefinition;
namespace ns {
class Color;
class EventMonitor;
class LayoutConstraint;
class ProgressIndicator;
} // namespace ns

// Defaults key: [display name, extension] of the language last chosen for
// a new snippet.
inline constexpr const char* kKELO_IM_CODE_SNIPPET_TYPE_ARRAY = "KELO_IM_CODE_SNIPPET_TYPE_ARRAY";

// The indentation vocabulary of a language: a style and the words of it.
struct StyleAndWords {
    int styleNumber = 0;
    std::string words;
    bool operator==(const StyleAndWords&) const = default;
};

class KLCodeEditorView : public KLBaseView, public ns::TextFieldDelegate, public ns::CodeEditorDelegate {
public:
    // Where the view finds the shared store, the editor class and the
    // language list ("Name|ext" entries).
    struct Sources {
        PropSetFile* props = nullptr;
        ns::ViewFactory editorClass;
        std::optional<std::vector<std::string>> languages;
    };
    // The manager's (all empty while there is no manager).
    static Sources managerSources();

    static constexpr int64_t kBytesLimit = 16384;
    static constexpr double kStatusRowHeight = 38;
    static constexpr double kMenuHeight = 160;
    static constexpr int64_t kDefaultStatementLookback = 10;
    static constexpr uint32_t kFieldBorderColor = 0xEBEEF4;
    static constexpr uint32_t kFieldActiveBorderColor = 0x64A0E1;
    static constexpr uint32_t kBackgroundColor = 0xF2F2F2;

    // --- Lifecycle ----------------------------------------------------------------------
    explicit KLCodeEditorView(ns::Rect frame, std::optional<Sources> sources = std::nullopt);
    ~KLCodeEditorView() override;
    // Builds the subviews and observers (the read-only flag is not used).
    void initWithFrame(bool isReadOnly);
    // Removes observers, clears the texts and the language list, closes the
    // list, detaches the editor and lets go of every subview.
    void cleanUp() override;

    // --- Languages ----------------------------------------------------------------------
    // Fills the list from the manager's languages, then resetCodeType.
    void setupCodeTypeMenu();
    // The remembered language, else the first entry.
    void resetCodeType();
    // Selects an entry "Name|ext" (queued recolour); remembered for new snippets.
    void setupCodeType(const std::string& entry);
    // Selects the entry whose name equals name, ignoring case.
    void tryToSetupCodeType(const std::string& name);
    // The first two-part entry named name (ignoring case); nullopt when none.
    std::optional<std::string> codeTypeFullName(const std::string& name) const;
    // The language field names an entry.
    bool isCodeTypeValid() const;
    // Selects what the language field names, then updates the buttons.
    void checkCodeType();
    // Opens the list with the entries whose name contains filter; false
    // (list closed) when none does.
    bool showCodeTypeMenu(const std::string& filter);
    void closeCodeTypeMenu(bool check);
    bool isCodeTypeMenuVisible() const;
    // The list's click.
    void onMenuItemClicked(const std::string& entry);
    void onCodeMenuBtnClicked();

    // --- Document and buttons -----------------------------------------------------------
    void setCodeFileTitle(const std::string& title);
    void setEditorString(const std::string& text);
    // Loads a regular file of UTF-8 text (nothing for a folder, a missing,
    // unreadable, empty or non-UTF-8 file); an empty name takes the file's
    // name without its extension. Contents above the limit show the error.
    void setEditorStringByURI(const std::string& path);
    void setWrap(bool on);
    void reset();
    void setSavePoint();
    bool isModified();
    void updateCreateBtnToSave(bool save);
    // 0 enabled, 1 disabled, 2 retry; others nothing.
    void updateCreateButtonStatus(int status);
    void setCancelBtnEnabled(bool enabled);
    // Language field black or red, then the create button by length and language.
    void updateCodeTypeBtnAndCreateBtnStatus();
    // The create button by length and language; the length.
    int64_t enableOrDisableCreateButton();
    void updateFileSizeExceed16KB(bool exceeded);
    // Shows or hides the progress bar and the error text (type 1 length,
    // 2 upload failed, 3 cannot be edited); the window grows or shrinks by
    // the row's height with its top kept.
    void updateUI(bool progress, bool error, int errType);
    // Create or save: the name (the field's, "Untitled" when empty, trimmed),
    // the text's length and line count are read, both buttons go off and
    // the progress row shows; on a later pass of the main loop the snippet
    // is written and sent to the chat the window serves (then the window
    // closes), or, while a sent snippet is edited, saved as its new version
    // (onEditCodeSnippetWithTitle).
    void onCreateBtnClicked();
    // Queues the save of the edited snippet msgId: its package is written
    // and handed to the messenger; the answer is awaited for at most
    // kEditAnswerTimeout seconds. Failing to write or to ask fails at once.
    void onEditCodeSnippetWithTitle(const std::string& title, int64_t fileLength, int64_t totalLine);
    // A create or save failed: the retry button and the error text (code 3:
    // the snippet cannot be edited; anything else: the upload failed).
    void onUploadFailed(int code);
    static constexpr double kEditAnswerTimeout = 30.0;
    static constexpr const char* kUntitledName = "Untitled";
    void onCancelBtnClicked();
    // The Cancel button: asks first when unsent or unsaved work would be lost.
    void onCancelBtnAskFirst();
    void onWrapBtnClicked();
    bool isEditorEditable() const;
    void setEditorEditable(bool editable);

    // --- Configuration from the store (KLCodeEditorViewConfig.cpp) --------------------
    void readProperties();
    void readFontProperties();
    void setIndentSettings();
    void setOneStyle(int64_t style, const StyleDefinition& definition);
    void setStyleFor(const std::string& language);
    void setStyleBlock(const std::string& language, int64_t first, int64_t last);
    StyleDefinition styleDefinitionFor(int64_t style);
    std::string styleString(const std::string& language, int64_t style);
    void setLineNumberWidth();
    void setLineNumberWith(int64_t width, bool expand);
    void updateBackgroundColorView();
    std::string getFullLanguageName();
    std::string getFileNameProperty(const std::string& name);
    StyleAndWords getStyleAndWords(const std::string& base);

    // --- Automatic indentation (KLCodeEditorViewIndentation.cpp) -------------------------
    // Indentation status of a line.
    enum IndentState : int { kIndentNone = 0, kIndentBlockStart = 1, kIndentBlockEnd = 2, kIndentKeyword = 3 };
    // A typed character (the editor's char-added notice): re-indents only
    // when the store's "indent.automatic" is set; characters above 255 never.
    void charAdded(int ch);
    // Re-indents the current line (sometimes the one above) for ch.
    void automaticIndentation(char ch);
    // The indentation a line after line should get, from the block and
    // keyword status of the lines within the look-back.
    int64_t indentOfBlock(int64_t line);
    IndentState getIndentState(int64_t line);
    // The runs of the line's characters in the entry's style (each character
    // its own run for a one-character entry).
    std::vector<std::string> getLinePartsInStyle(int64_t line, const StyleAndWords& entry);
    // Every character in [start, end) is a space or a tab; true when start >= end.
    bool rangeIsAllWhitespace(int64_t start, int64_t end);
    // Selection start and end.
    std::pair<int64_t, int64_t> getSelection();
    void setSelection(int64_t anchor, int64_t currentPos);
    int64_t getCurrentLineNumber();
    int64_t getLineIndentation(int64_t line);
    int64_t getLineIndentPosition(int64_t line);
    // Sets the line's indentation (nothing when below 0); a selection end at
    // or after the old indentation's end moves with the text, one inside
    // removed white space goes to the new end.
    void setLineIndentation(int64_t line, int64_t indent);

    // --- Queries --------------------------------------------------------------------------
    // The shared property store (null without one).
    PropSetFile* getProps() const;
    int64_t lengthDocument();
    ns::CodeEditorView* editor() const { return editor_.get(); }
    KLFileNameTextField* fileNameField() const { return tfTextTitle_.get(); }
    KLMoreInfoTextField* codeTypeField() const { return codeTypeBtn_.get(); }
    KLTableViewMenu* codeTypeMenu() const { return codeTypeMenu_.get(); }
    KLCodeBackColorView* editorFrameView() const { return bgColorView_.get(); }
    KLButton* createButton() const { return createBtn_.get(); }
    KLButton* cancelButton() const { return cancelBtn_.get(); }
    KLCheckButton* wrapButton() const { return wrapBtn_.get(); }
    ns::ProgressIndicator* progressBar() const { return progressBar_.get(); }
    ns::TextField* errorTip() const { return errorTip_.get(); }
    KLAutoShowToolTipTextField* headingField() const { return tfWndTitle_.get(); }
    const std::vector<std::string>& languageArray() const { return languageArray_; }
    // The names the list shows now, in order.
    std::vector<std::string> shownMenuNames() const;
    bool isSaveMode() const { return isSaveMode_; }
    bool isWrapStyle() const { return is_wrap_style_; }
    bool isLineNumber() const { return is_line_number_; }
    uint64_t marginLeftWidth() const { return iMarginLeftWidth_; }
    uint64_t marginRightWidth() const { return iMarginRightWidth_; }
    const std::vector<uint8_t>& subStyleBases() const { return sub_style_bases_; }
    const StyleAndWords& statementIndent() const { return statement_indent_; }
    const StyleAndWords& statementEnd() const { return statement_end_; }
    const StyleAndWords& blockStart() const { return block_start_; }
    const StyleAndWords& blockEnd() const { return block_end_; }
    int64_t statementLookback() const { return int_statement_lookback_; }
    bool indentOpening() const { return indentOpening_; }
    bool indentClosing() const { return indentClosing_; }

    // --- Properties -----------------------------------------------------------------------
    std::string codeTypeExtension, codeLanguage;
    std::string codeFileFullPath, rtfFullPath, htmlFullPath, propertyFullPath, zipFullPath;
    std::string sessionId, msgId, editReqId;
    bool isCodeTypeEdited = false;

    // --- Editor message bridge ------------------------------------------------------------
    // Sends a message; the pointer-returning ones answer 1 unsent. A status
    // from 1 to 999 after the message replaces its result.
    int64_t call(unsigned message, int64_t wParam = 0, int64_t lParam = 0);
    int64_t getGeneralProperty(unsigned message, int64_t wParam);
    int64_t setGeneralProperty(unsigned message, int64_t parameter, int64_t value);
    int64_t setColorProperty(unsigned message, int64_t parameter, const ns::Color* value);
    int64_t callString(unsigned message, int64_t parameter, const void* value);
    int64_t callReturnPointer(unsigned message, int64_t wParam, const void* lParam);

    // --- Delegates --------------------------------------------------------------------------
    void controlTextDidChange(const ns::Notification& notification) override;
    bool controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView* textView,
                                            const std::string& selector) override;
    void notification(ns::SCNotification* notification) override;

    bool isFlipped() const override { return true; }
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLCodeEditorView"; }

private:
    void buildSubviews();
    void setupLanguage(const std::string& extension, bool async);
    void colourise();
    void showCodeTypeName(const std::string& name);
    void rememberCodeType(const std::string& name, const std::string& extension);
    void installMouseMonitor();
    void removeMouseMonitor();
    void placeCodeTypeMenu();
    void applyStatusRowFrames(bool progress, bool error);
    void setCodeTypeFieldColor(bool valid);
    void fileNameDidChange();
    void codeTypeTextDidChange();
    void onCodeSnippetEditUpdated(const ns::Notification& notification);
    // The queued halves of create and save (KLCodeEditorViewCreate.cpp).
    void createCodeSnippet(const std::string& title, int64_t fileLength, int64_t totalLine);
    void saveEditedCodeSnippet(const std::string& title, int64_t fileLength, int64_t totalLine);
    // The edit of that request was not answered in time.
    void editAnswerTimedOut(const std::string& requestId);
    static constexpr const char* kEditAnswerTimeoutName = "editAnswerTimedOut";
    // The size limit for one modification record: an insertion across the
    // limit keeps what fits, one at the limit nothing, both with the error;
    // the error goes once the document is below the limit.
    void applyBytesLimit(const ns::SCNotification& record);
    // The longest prefix of text within budget bytes that ends on a whole
    // UTF-8 character.
    static size_t utf8PrefixLength(std::string_view text, size_t budget);
    // Tells the manager its properties were applied (clears its first-read flag).
    void managerPropertiesApplied();

    Sources sources_;
    bool sourcesGiven_ = false;

    ns::Ref<KLAutoShowToolTipTextField> tfWndTitle_;
    ns::Ref<KLCodeBackColorView> bgColorView_;
    ns::Ref<KLFileNameTextField> tfTextTitle_;
    ns::Ref<KLMoreInfoTextField> codeTypeBtn_;
    ns::Ref<ns::CodeEditorView> editor_;
    ns::Ref<KLButton> cancelBtn_, createBtn_;
    ns::Ref<KLTableViewMenu> codeTypeMenu_;
    ns::Ref<ns::ProgressIndicator> progressBar_;
    ns::Ref<ns::TextField> errorTip_;
    ns::Ref<KLCheckButton> wrapBtn_;
    ns::Ref<ns::EventMonitor> localMouseEventMonitor_;
    ns::Ref<ns::LayoutConstraint> editorFrameBottom_;
    ns::Ref<ns::LayoutConstraint> errorTipTop_, errorTipHeight_, progressTop_, progressHeight_;

    int64_t iBytesLimit_ = kBytesLimit;
    // The document's length once a cut insertion is in.
    std::optional<int64_t> cutInsertionLength_;
    std::vector<std::string> languageArray_;
    // The entries the open list shows, in its order.
    std::vector<std::string> menuEntries_;
    bool isSaveMode_ = false;
    bool is_wrap_style_ = true;
    bool is_line_number_ = true;
    uint64_t iMarginLeftWidth_ = 0;
    uint64_t iMarginRightWidth_ = 0;
    std::vector<uint8_t> sub_style_bases_;
    StyleAndWords statement_indent_, statement_end_, block_start_, block_end_;
    int64_t int_statement_lookback_ = kDefaultStatementLookback;
    bool indentOpening_ = false;
    bool indentClosing_ = false;
};
