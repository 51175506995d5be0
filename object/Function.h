// The callable type of the object library: a std::function that also
// answers empty(), so that checks read as what they test.
#pragma once

#include <functional>

namespace ruzo {
namespace object {

template <typename Signature>
class function : public std::function<Signature> {
public:
    using std::function<Signature>::function;
    function() = default;

    /// True when no target is bound (calling it would throw
    /// std::bad_function_call).
    bool empty() const { return !static_cast<bool>(*this); }
};

} // namespace object
} // namespace ruzo
