#pragma once
// Converting strings of the common library: A2Rnx<P, Q> holds a text
// converted by rnx_str_convert with P as the first and Q as the second code
// page (destination, then source), and URL2A holds a URL-decoded text. Both
// are plain CStringT<char> once built.

#include "rnx/CStringT.h"
#include "rnx/StringFunctions.h"

namespace Rnx {

template <int P, int Q>
class A2Rnx : public CStringT<char> {
public:
    A2Rnx(const char* text)
    {
        if (text)
            _convert(text, int(::strnlen(text, size_t(kMaxInput) + 1)));
    }
    A2Rnx(const char* text, int nLen) { _convert(text, nLen); }
    A2Rnx(const A2Rnx&) = default;
    A2Rnx(A2Rnx&&) noexcept = default;
    A2Rnx& operator=(const A2Rnx&) = default;
    A2Rnx& operator=(A2Rnx&&) noexcept = default;
    ~A2Rnx() override {}

    // Four output bytes per input byte cover any conversion between the two
    // code pages; the extra byte takes the terminating zero.
    void _convert(const char* p, int nLen)
    {
        if (nLen && !p) {
            _cstring_assert("nLen ? 0 != p : 1");
            return;
        }
        if (nLen < 0 || nLen > kMaxInput) {
            _cstring_assert("nLen >= 0 && nLen <= kMaxInput");
            return;
        }
        char* buffer = GetBuffer(4 * nLen + 1);
        int written = rnx_str_convert(P, buffer, 4 * nLen, Q, p, nLen);
        if (written < 0 || written > 4 * nLen)
            written = 0;
        resize(size_t(written));
    }

private:
    // Keeps 4n + 1 within int.
    static constexpr int kMaxInput = (INT_MAX - 1) / 4;
};

class URL2A : public CStringT<char> {
public:
    URL2A(const char* text)
    {
        if (!text)
            return;
        resize(std::strlen(text) + 1);
        rnx_urldec(text, data());
        ReleaseBuffer();
    }
    URL2A(const URL2A&) = default;
    URL2A(URL2A&&) noexcept = default;
    URL2A& operator=(const URL2A&) = default;
    URL2A& operator=(URL2A&&) noexcept = default;
    ~URL2A() override {}
};

} // namespace Rnx
