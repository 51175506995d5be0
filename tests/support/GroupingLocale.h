// A global C++ locale that groups digits in threes with ',' and writes ','
// as the decimal point, for the life of the object: text the system writes
// must read the same under it.
#pragma once

#include <locale>
#include <string>

namespace ruzo {
namespace test {

class GroupingLocale {
public:
    GroupingLocale() : mOld(std::locale::global(std::locale(std::locale::classic(), new Punctuation))) {}
    ~GroupingLocale() { std::locale::global(mOld); }
    GroupingLocale(const GroupingLocale&) = delete;
    GroupingLocale& operator=(const GroupingLocale&) = delete;

private:
    struct Punctuation : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return ','; }
        std::string do_grouping() const override { return "\3"; }
    };
    std::locale mOld;
};

} // namespace test
} // namespace ruzo
