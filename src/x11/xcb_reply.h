// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How every XCB reply of the backend is owned. The request goes out when its Reply is made, the
// answer is read when it is first asked for, so that requests sent together cost one round trip,
// and the answer is freed with the Reply; an answer never asked for is discarded, so that it is
// not kept by the connection for ever.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <xcb/xcb.h>

namespace orvane::x11 {

template <typename Reader> struct ReplyReader;
template <typename Value, typename Cookie>
struct ReplyReader<Value* (*)(xcb_connection_t*, Cookie, xcb_generic_error_t**)> {
    using Answer = Value;
    using Request = Cookie;
};

// The answer of one request, read by `read` (an xcb_..._reply function): a reply, or an error.
template <auto read> class Reply {
public:
    using Value = typename ReplyReader<decltype(read)>::Answer;
    using Cookie = typename ReplyReader<decltype(read)>::Request;

    // Takes the cookie of the request just sent.
    Reply(xcb_connection_t* connection, Cookie cookie)
        : connection_(connection), sequence_(cookie.sequence) {}
    Reply(Reply&& other) noexcept
        : connection_(std::exchange(other.connection_, nullptr)), sequence_(other.sequence_),
          read_(other.read_), value_(std::exchange(other.value_, nullptr)),
          error_(std::exchange(other.error_, nullptr)) {}
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    Reply& operator=(Reply&&) = delete;
    ~Reply() {
        if (connection_ && !read_)
            xcb_discard_reply(connection_, sequence_);
        std::free(value_);
        std::free(error_);
    }

    // The reply, waiting for it the first time; null when the request failed.
    Value* get() {
        take();
        return value_;
    }
    Value* operator->() { return get(); }
    explicit operator bool() { return get() != nullptr; }
    // The error the server answered with, or null.
    const xcb_generic_error_t* error() {
        take();
        return error_;
    }
    // The request named a window that does not exist (any more).
    bool windowGone() { return error() && error_->error_code == XCB_WINDOW; }

private:
    void take() {
        if (read_ || !connection_)
            return;
        read_ = true;
        value_ = read(connection_, Cookie{sequence_}, &error_);
    }

    xcb_connection_t* connection_;
    unsigned int sequence_;
    bool read_ = false;
    Value* value_ = nullptr;
    xcb_generic_error_t* error_ = nullptr;
};

// An X error as the protocol names it, with the request it answered: "BadWindow (request 14.0)".
inline std::string errorText(const xcb_generic_error_t& error) {
    static const std::map<int, std::string> names{
        {XCB_WINDOW, "BadWindow"}, {XCB_DRAWABLE, "BadDrawable"}, {XCB_ACCESS, "BadAccess"},
        {XCB_VALUE, "BadValue"},   {XCB_MATCH, "BadMatch"},       {XCB_ALLOC, "BadAlloc"}};
    const auto found = names.find(error.error_code);
    return (found == names.end() ? "X error " + std::to_string(error.error_code) : found->second) +
           " (request " + std::to_string(error.major_code) + "." +
           std::to_string(error.minor_code) + ")";
}

// The error of a checked request that has no reply, or null; waits for the server.
using RequestError = std::unique_ptr<xcb_generic_error_t, decltype(&std::free)>;
inline RequestError requestError(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    return RequestError(xcb_request_check(connection, cookie), &std::free);
}

// The atom of that name, made when the server has none yet; none when the server did not
// answer.
inline xcb_atom_t internAtom(xcb_connection_t* connection, std::string_view name) {
    Reply<xcb_intern_atom_reply> reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace orvane::x11
