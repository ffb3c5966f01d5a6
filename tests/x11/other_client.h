#pragma once

// Another X client for the desktop tests: it types through XTEST, as a person or xdotool would,
// and grabs keys for itself.

#include "keyboard/modifier_transformer.h"
#include "keyboard/x_key_codes.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <initializer_list>
#include <set>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-x11.h>

namespace orvane::testing {

// Virtual key codes of the keys these tests type.
inline constexpr std::uint16_t rightArrow = 124;
inline constexpr std::uint16_t leftArrow = 123;
inline constexpr std::uint16_t keyA = 0;
inline constexpr std::uint16_t commandKey = 55;
inline constexpr std::uint16_t optionKey = 58;
inline constexpr std::uint16_t controlKey = 59;
inline constexpr std::uint16_t numLockKey = 71; // the keypad clear key sits where Num Lock is

inline constexpr std::uint32_t commandOption = carbon::cmdKey | carbon::optionKey;
// What command and option are on the test desktop's keymap: Super on Mod4, Alt on Mod1.
inline constexpr std::uint16_t xCommandOption = XCB_MOD_MASK_4 | XCB_MOD_MASK_1;
inline constexpr std::uint16_t xNumLock = XCB_MOD_MASK_2;
inline constexpr std::uint16_t lockVariants[] = {0, XCB_MOD_MASK_LOCK, xNumLock,
                                                 XCB_MOD_MASK_LOCK | xNumLock};

// Another X client: it types through XTEST and grabs keys for itself. Keys it leaves down are
// let go when it ends, so the next test starts with no key down.
class OtherClient {
public:
    OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {
        EXPECT_EQ(xcb_connection_has_error(connection_), 0);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        EXPECT_TRUE(xkb_x11_setup_xkb_extension(
            connection_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr));
        readKeymap();
    }
    ~OtherClient() {
        for (const xcb_keycode_t key : std::set<xcb_keycode_t>(down_))
            fake(XCB_KEY_RELEASE, key);
        sync();
        if (keymap_)
            xkb_keymap_unref(keymap_);
        xkb_context_unref(context_);
        xcb_disconnect(connection_);
    }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    // Reads the keymap again after the test changed it.
    void readKeymap() {
        if (keymap_)
            xkb_keymap_unref(keymap_);
        keymap_ = xkb_x11_keymap_new_from_device(context_, connection_,
                                                 xkb_x11_get_core_keyboard_device_id(connection_),
                                                 XKB_KEYMAP_COMPILE_NO_FLAGS);
        EXPECT_NE(keymap_, nullptr);
    }

    xcb_keycode_t key(std::uint16_t virtualKey) {
        const auto code = xKeyCodeForVirtualKey(virtualKey, keymap_);
        EXPECT_TRUE(code) << "no key for virtual key " << virtualKey;
        return static_cast<xcb_keycode_t>(code.value_or(0));
    }
    void press(std::uint16_t virtualKey) { fake(XCB_KEY_PRESS, key(virtualKey)); }
    void release(std::uint16_t virtualKey) { fake(XCB_KEY_RELEASE, key(virtualKey)); }
    void tap(std::uint16_t virtualKey) {
        press(virtualKey);
        release(virtualKey);
    }
    // The modifiers and the key down, then let go in the same order: the key comes last, as
    // people and xdotool let go.
    void typeWith(std::initializer_list<std::uint16_t> modifiers, std::uint16_t virtualKey) {
        for (const std::uint16_t modifier : modifiers)
            press(modifier);
        press(virtualKey);
        for (const std::uint16_t modifier : modifiers)
            release(modifier);
        release(virtualKey);
    }
    // Command, option and the key down, then let go in the same order: the key comes last.
    void typeCommandOption(std::uint16_t virtualKey) {
        press(commandKey);
        press(optionKey);
        press(virtualKey);
        release(commandKey);
        release(optionKey);
        release(virtualKey);
    }

    // True when the server grants this client the key with these modifiers on the root.
    bool grab(std::uint16_t virtualKey, std::uint16_t modifiers) {
        const auto cookie = xcb_grab_key_checked(connection_, 0, root_, modifiers, key(virtualKey),
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
        std::free(error);
        return !error;
    }
    bool grabEveryLockVariant(std::uint16_t virtualKey, std::uint16_t modifiers) {
        bool all = true;
        for (const std::uint16_t variant : lockVariants)
            all = grab(virtualKey, static_cast<std::uint16_t>(modifiers | variant)) && all;
        return all;
    }

    // Returns once the server has taken every request sent so far.
    void sync() {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

private:
    void fake(std::uint8_t type, xcb_keycode_t key) {
        xcb_test_fake_input(connection_, type, key, XCB_CURRENT_TIME, root_, 0, 0, 0);
        if (type == XCB_KEY_PRESS)
            down_.insert(key);
        else
            down_.erase(key);
        sync();
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_NONE;
    xkb_context* context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap_ = nullptr;
    std::set<xcb_keycode_t> down_;
};

} // namespace orvane::testing
