#pragma once
// Rnx::CStringT<char>: the common library's narrow string, UTF-8 by
// convention, the length being the byte count. It is a std::string plus a
// table of virtual operations holding only its destructor, so records that
// cross module and core boundaries keep their expected layout.
//
// Every helper here is inline and compiled into its caller; only formatting
// and wide-text assignment call into the library. A broken caller
// assumption (negative Mid arguments, an oversized ReleaseBuffer) is logged
// as an "Assert failed" line and the operation stops without touching memory
// it does not own.

#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>

namespace Rnx {

template <class T>
class CStringT;

// Formats into str with printf rules; returns the new length, or -1 when the
// format is null or invalid (str is then empty).
int _cstring_vfmt(CStringT<char>& str, const char* format, va_list args);
// Converts zero-terminated (nLen -1) or counted wide text to the code page
// and stores it in str; null text clears str.
void _cstring_set(CStringT<char>& str, int nCodePage, const wchar_t* text, int nLen);
// Logs "Assert failed: <expression>. " at severity 5 when the log level admits it.
void _cstring_assert(const char* expression);

template <>
class CStringT<char> : public std::string {
public:
    // Lifecycle and assignment. A null C string is the empty string.
    CStringT() = default;
    CStringT(const char* text) : std::string(text ? text : "") {}
    CStringT(std::nullptr_t) {}
    CStringT(const char* text, size_t length) : std::string(text && length ? std::string(text, length) : std::string()) {}
    CStringT(size_t count, char c) : std::string(count, c) {}
    CStringT(const std::string& text) : std::string(text) {}
    CStringT(std::string&& text) : std::string(std::move(text)) {}
    explicit CStringT(std::string_view text) : std::string(text) {}
    CStringT(const wchar_t* text) { _cstring_set(*this, 0, text, -1); }
    CStringT(const CStringT&) = default;
    CStringT(CStringT&&) noexcept = default;
    virtual ~CStringT() {}

    CStringT& operator=(const CStringT&) = default;
    CStringT& operator=(CStringT&&) noexcept = default;
    CStringT& operator=(const std::string& text)
    {
        std::string::operator=(text);
        return *this;
    }
    CStringT& operator=(std::string&& text)
    {
        std::string::operator=(std::move(text));
        return *this;
    }
    // Null clears the string.
    CStringT& operator=(const char* text)
    {
        if (!text)
            erase();
        else
            std::string::operator=(text);
        return *this;
    }
    CStringT& operator=(std::nullptr_t)
    {
        erase();
        return *this;
    }
    CStringT& operator=(const wchar_t* text)
    {
        _cstring_set(*this, 0, text, -1);
        return *this;
    }

    // Appending. A null or empty C string leaves the string unchanged.
    CStringT& operator+=(const char* text)
    {
        if (text && *text)
            append(text);
        return *this;
    }
    CStringT& operator+=(const std::string& text)
    {
        append(text);
        return *this;
    }
    CStringT& operator+=(char c)
    {
        push_back(c);
        return *this;
    }
    CStringT operator+(const char* text) const
    {
        CStringT result(*this);
        result += text;
        return result;
    }
    CStringT operator+(const CStringT& other) const
    {
        CStringT result(*this);
        result.append(other);
        return result;
    }

    // Queries.
    int GetLength() const { return size() > size_t(INT_MAX) ? INT_MAX : int(size()); }
    bool IsEmpty() const { return empty(); }
    const char* GetString() const { return c_str(); }
    void Empty() { erase(); }

    // Three-way comparisons returning -1, 0 or +1; an empty string and a
    // null or empty argument are equal, and "nothing" orders first.
    int Compare(const char* text) const { return compareWith(text, false); }
    int CompareNoCase(const char* text) const { return compareWith(text, true); }

    // Trimming of tab, line feed, carriage return and space only.
    CStringT& TrimLeft()
    {
        size_t n = 0;
        while (n < size() && isTrimSpace((*this)[n]))
            ++n;
        if (n)
            erase(0, n);
        return *this;
    }
    CStringT& TrimRight()
    {
        size_t end = size();
        while (end > 0 && isTrimSpace((*this)[end - 1]))
            --end;
        if (end != size())
            erase(end);
        return *this;
    }
    CStringT& Trim()
    {
        TrimRight();
        return TrimLeft();
    }

    // At most nCount bytes from nFirst, cut at the end of the string.
    CStringT Mid(int nFirst, int nCount) const
    {
        if (nFirst < 0) {
            _cstring_assert("(int)nFirst >= 0");
            return CStringT();
        }
        if (nCount < 0) {
            _cstring_assert("(int)nCount >= 0");
            return CStringT();
        }
        if (nCount == 0 || size_t(nFirst) >= size())
            return CStringT();
        return CStringT(substr(size_t(nFirst), size_t(nCount)));
    }
    // Everything from nFirst to the end.
    CStringT Mid(int nFirst) const { return Mid(nFirst, INT_MAX); }

    // printf-style formatting into this string.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Raw buffer access. GetBuffer resizes to nLength bytes (new bytes zero)
    // and answers a writable pointer that no other string shares.
    // ReleaseBuffer then sets the length to the first zero byte, or to
    // nNewLength when one is given.
    char* GetBuffer(int nLength)
    {
        if (nLength < 0) {
            _cstring_assert("nLength >= 0");
            return data();
        }
        resize(size_t(nLength));
        return data();
    }
    void ReleaseBuffer(int nNewLength = -1)
    {
        size_t n = size();
        if (nNewLength < 0) {
            const void* zero = std::memchr(data(), 0, size());
            if (zero)
                n = size_t(static_cast<const char*>(zero) - data());
        } else {
            n = size_t(nNewLength);
        }
        if (n > capacity()) {
            _cstring_assert("n <= capacity()");
            return;
        }
        resize(n);
    }

private:
    static bool isTrimSpace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

    int compareWith(const char* text, bool ignoreCase) const
    {
        const bool otherEmpty = !text || !*text;
        if (empty())
            return otherEmpty ? 0 : -1;
        if (!text)
            return 1;
        const int r = ignoreCase ? ::strcasecmp(c_str(), text) : std::strcmp(c_str(), text);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
};

inline void CStringT<char>::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    _cstring_vfmt(*this, format, args);
    va_end(args);
}

using CStringA = CStringT<char>;

} // namespace Rnx
