// ruzo::AssocVector<K, V>: an associative container stored as one vector of
// (key, value) pairs kept sorted by key. Lookups are binary searches over
// contiguous memory and iteration is in key order; inserting or erasing
// moves the later elements. Meant for small maps that are read far more
// often than changed: creator registries, parameter sets, string maps.
//
// Unlike std::map, the elements' keys are not const: changing a key through
// an iterator breaks the order. insert never replaces an existing value;
// operator[] followed by an assignment does.
#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace ruzo {

template <class K, class V, class C = std::less<K>, class A = std::allocator<std::pair<K, V>>>
class AssocVector {
public:
    typedef K key_type;
    typedef V mapped_type;
    typedef std::pair<K, V> value_type;
    typedef C key_compare;
    typedef A allocator_type;
    typedef std::vector<value_type, A> Storage;
    typedef typename Storage::iterator iterator;
    typedef typename Storage::const_iterator const_iterator;
    typedef typename Storage::reverse_iterator reverse_iterator;
    typedef typename Storage::const_reverse_iterator const_reverse_iterator;
    typedef typename Storage::size_type size_type;
    typedef typename Storage::difference_type difference_type;
    typedef value_type& reference;
    typedef const value_type& const_reference;

    /// Applies C to two keys, a key and an element's key, or two elements'
    /// keys.
    class KeyCompare {
    public:
        explicit KeyCompare(const C& compare = C()) : mCompare(compare) {}
        bool operator()(const K& a, const K& b) const { return mCompare(a, b); }
        bool operator()(const value_type& a, const K& b) const { return mCompare(a.first, b); }
        bool operator()(const K& a, const value_type& b) const { return mCompare(a, b.first); }
        bool operator()(const value_type& a, const value_type& b) const { return mCompare(a.first, b.first); }
        const C& compare() const { return mCompare; }

    private:
        C mCompare;
    };

    explicit AssocVector(const C& compare = C(), const A& allocator = A())
        : mElements(allocator), mCompare(compare) {}
    AssocVector(std::initializer_list<value_type> pairs, const C& compare = C(), const A& allocator = A())
        : mElements(allocator), mCompare(compare) {
        for (const value_type& p : pairs) {
            insert(p);
        }
    }
    AssocVector(const AssocVector& other) : mElements(other.mElements), mCompare(other.mCompare) {}
    AssocVector(AssocVector&& other) noexcept
        : mElements(std::move(other.mElements)), mCompare(other.mCompare) {}
    ~AssocVector() {}

    AssocVector& operator=(const AssocVector& other) {
        AssocVector copy(other);
        swap(copy);
        return *this;
    }
    AssocVector& operator=(AssocVector&& other) noexcept {
        mElements = std::move(other.mElements);
        mCompare = other.mCompare;
        return *this;
    }

    void swap(AssocVector& other) {
        mElements.swap(other.mElements);
        std::swap(mCompare, other.mCompare);
    }

    iterator begin() { return mElements.begin(); }
    const_iterator begin() const { return mElements.begin(); }
    iterator end() { return mElements.end(); }
    const_iterator end() const { return mElements.end(); }
    reverse_iterator rbegin() { return mElements.rbegin(); }
    const_reverse_iterator rbegin() const { return mElements.rbegin(); }
    reverse_iterator rend() { return mElements.rend(); }
    const_reverse_iterator rend() const { return mElements.rend(); }

    bool empty() const { return mElements.empty(); }
    size_type size() const { return mElements.size(); }
    void reserve(size_type count) { mElements.reserve(count); }

    key_compare key_comp() const { return mCompare.compare(); }

    /// First element whose key is not less than key.
    iterator lower_bound(const K& key) { return std::lower_bound(begin(), end(), key, mCompare); }
    const_iterator lower_bound(const K& key) const { return std::lower_bound(begin(), end(), key, mCompare); }
    /// First element whose key is greater than key.
    iterator upper_bound(const K& key) { return std::upper_bound(begin(), end(), key, mCompare); }
    const_iterator upper_bound(const K& key) const { return std::upper_bound(begin(), end(), key, mCompare); }

    iterator find(const K& key) {
        iterator i = lower_bound(key);
        return (i == end() || mCompare(key, i->first)) ? end() : i;
    }
    const_iterator find(const K& key) const {
        const_iterator i = lower_bound(key);
        return (i == end() || mCompare(key, i->first)) ? end() : i;
    }
    size_type count(const K& key) const { return find(key) == end() ? 0 : 1; }

    /// Inserts the pair at its sorted place unless its key is present; the
    /// bool tells whether it was inserted. An existing value is kept.
    std::pair<iterator, bool> insert(const value_type& pair) {
        iterator i = lower_bound(pair.first);
        if (i == end() || mCompare(pair.first, i->first)) {
            i = mElements.insert(i, pair);
            return std::make_pair(i, true);
        }
        return std::make_pair(i, false);
    }
    template <class InputIterator>
    void insert(InputIterator first, InputIterator last) {
        for (; first != last; ++first) {
            insert(*first);
        }
    }

    /// The value for key, inserting a default-constructed one when missing.
    V& operator[](const K& key) { return insert(value_type(key, V())).first->second; }

    void erase(iterator position) { mElements.erase(position); }
    size_type erase(const K& key) {
        iterator i = find(key);
        if (i == end()) {
            return 0;
        }
        mElements.erase(i);
        return 1;
    }
    void erase(iterator first, iterator last) { mElements.erase(first, last); }
    void clear() { mElements.clear(); }

    friend bool operator==(const AssocVector& a, const AssocVector& b) { return a.mElements == b.mElements; }
    friend bool operator!=(const AssocVector& a, const AssocVector& b) { return !(a == b); }

private:
    Storage mElements;
    KeyCompare mCompare;
};

template <class K, class V, class C, class A>
void swap(AssocVector<K, V, C, A>& a, AssocVector<K, V, C, A>& b) {
    a.swap(b);
}

} // namespace ruzo
