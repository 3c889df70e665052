#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace quintavo {

// What failed, in words a user or a console line can take as they are.
struct Failure {
    QString reason;
};

// A value or the reason there is none. Operations that can fail for reasons
// outside the program (a file, a device, a server) return one of these, so
// the reason travels with the failure instead of being printed and lost;
// exceptions stay inside the parsers that throw them.
template <class T, class E = Failure>
class Result {
public:
    Result(T value) : content(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : content(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return content.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() { return std::get<0>(content); }
    const T& value() const { return std::get<0>(content); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const E& error() const { return std::get<1>(content); }

private:
    std::variant<T, E> content;
};

} // namespace quintavo
