// ruzo::Vector<T>: the standard vector with copy-and-swap assignment, so an
// assignment that throws while copying leaves the target unchanged.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace ruzo {

template <class T, class A = std::allocator<T>>
class Vector : public std::vector<T, A> {
    typedef std::vector<T, A> Base;

public:
    using Base::Base;

    Vector() {}
    explicit Vector(const A& allocator) : Base(allocator) {}
    Vector(const Vector& other) : Base(other) {}
    Vector(Vector&& other) noexcept : Base(std::move(other)) {}
    Vector(const Base& other) : Base(other) {}
    Vector(Base&& other) noexcept : Base(std::move(other)) {}
    ~Vector() {}

    Vector& operator=(const Vector& other) {
        Vector copy(other);
        this->swap(copy);
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        Base::operator=(std::move(other));
        return *this;
    }
};

} // namespace ruzo
