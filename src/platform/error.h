#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace platform {

// Error numbers of the original runtime, kept because the procedures test them.
namespace err {
constexpr int Overflow = 6;
constexpr int TypeMismatch = 13;
constexpr int BadFileName = 52;
constexpr int FileNotFound = 53;
constexpr int DeviceIO = 57;
constexpr int FileExists = 58;
constexpr int DiskFull = 61;
constexpr int InputPastEnd = 62;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int ItemNotFound = 3265;
}  // namespace err

struct Error {
    int number = 0;
    QString description;
};

// The error with the runtime's own French description for its number.
Error makeError(int number);
Error makeError(int number, QString description);
QString standardDescription(int number);

// Outcome of an operation that gives nothing back.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error e) : error_(std::move(e)) {}  // NOLINT: an Error is a failed Status

    bool ok() const { return !error_.has_value(); }
    const Error& error() const { return *error_; }
    int number() const { return error_ ? error_->number : 0; }
    QString description() const { return error_ ? error_->description : QString(); }

private:
    std::optional<Error> error_;
};

// Outcome of an operation that gives a value back.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT
    Result(Error e) : error_(std::move(e)) {}      // NOLINT

    bool ok() const { return value_.has_value(); }
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    const Error& error() const { return *error_; }
    Status status() const { return ok() ? Status() : Status(*error_); }

private:
    std::optional<T> value_;
    std::optional<Error> error_;
};

}  // namespace platform
