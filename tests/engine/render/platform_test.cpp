/*
 * Checks four small platform services without opening a window: the address filter and the opener
 * behind it, the key name table, and the device clock. The address and key tests are tables run
 * through one loop, so a new rule is a new row. The opener and the clock both keep process-wide
 * settings, which their tests replace and then put back before they end, as later tests in the
 * same run would otherwise inherit them.
 */
#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/device_clock.h"
#include "engine/platform/key_names.h"
#include "engine/platform/open_url.h"

using namespace engine;

TEST(Render, OpenUrlAcceptsOnlyPlainWebAddresses) {
    struct Case {
        const char* url;
        // The answer IsSafeUrl must give for this row.
        bool safe;
    };
    const Case cases[] = {
        {"https://example.com", true},
        {"https://play.example.com/store/apps/details?id=com.example.game&hl=en", true},
        {"HTTPS://Example.COM/Path#top", true},
        {"http://example.com:8080/a%20b", true},
        {"https://sub-domain.example.co.uk/", true},
        {"", false},
        {"example.com", false},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://exa mple.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n", false},
        {"https://example.com/\t", false},
        {"https://example.com/$(reboot)", true},  // harmless: it is one argument, never a shell word
        {"https://example.com/\"quoted\"", false},
        {"https://example.com/`cmd`", false},
        {"https://example.com/<tag>", false},
        {"https://example.com\\evil", false},
        {"https://user@evil.example/", false},
        {"https://example.com:/", false},
        {"https://example.com:99999x/", false},
        {"https://.example.com/", false},
        {"https://example..com/", false},
        {"https://-example.com/", false},
        {"https://exämple.com/", false},
        {"--help", false},
        {" https://example.com", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSafeUrl(c.url), c.safe) << c.url;
    // The length limit is only bracketed: the prefix is 20 characters, so 1920 in total must pass
    // and 2020 must not.
    EXPECT_TRUE(IsSafeUrl("https://example.com/" + std::string(1900, 'a')));
    EXPECT_FALSE(IsSafeUrl("https://example.com/" + std::string(2000, 'a')));
    // The explicit length of 22 keeps the zero byte and the x after it in the string. Built from
    // the bare literal, it would end at the 20th character and be an ordinary valid address.
    EXPECT_FALSE(IsSafeUrl(std::string("https://example.com/\0x", 22)));
}

TEST(Render, OpenUrlHandsOnlySafeAddressesToTheOpener) {
    std::vector<std::string> opened;
    UrlOpener previous = SetUrlOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    LogCapture log;
    EXPECT_TRUE(OpenUrl("https://example.com/rate"));
    EXPECT_FALSE(OpenUrl("file:///etc/passwd"));
    // The escape byte 0x1b must be refused, and must reach the log as a question mark, so a logged
    // address can't send control sequences to a terminal.
    EXPECT_FALSE(OpenUrl("https://example.com/\x1b[2J"));
    SetUrlOpener(previous);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/rate"}));
    EXPECT_TRUE(log.Has("refused to open an unsafe address: file:///etc/passwd"));
    EXPECT_TRUE(log.Has("refused to open an unsafe address: https://example.com/?[2J")) << "controls are masked";
}

TEST(Render, PhysicalKeysMapToInputNamesAndBack) {
    struct Case {
        int scancode;
        const char* name;
    };
    const Case cases[] = {{SDL_SCANCODE_A, "a"},           {SDL_SCANCODE_Z, "z"},
                          {SDL_SCANCODE_1, "1"},           {SDL_SCANCODE_9, "9"},
                          {SDL_SCANCODE_0, "0"},           {SDL_SCANCODE_SPACE, "space"},
                          {SDL_SCANCODE_RETURN, "return"}, {SDL_SCANCODE_ESCAPE, "escape"},
                          {SDL_SCANCODE_TAB, "tab"},       {SDL_SCANCODE_BACKSPACE, "backspace"},
                          {SDL_SCANCODE_LSHIFT, "left shift"}, {SDL_SCANCODE_RSHIFT, "right shift"},
                          {SDL_SCANCODE_LCTRL, "left ctrl"}, {SDL_SCANCODE_UP, "up"},
                          {SDL_SCANCODE_DOWN, "down"},     {SDL_SCANCODE_LEFT, "left"},
                          {SDL_SCANCODE_RIGHT, "right"},   {SDL_SCANCODE_F1, "f1"},
                          {SDL_SCANCODE_F12, "f12"},       {SDL_SCANCODE_KP_5, "[5]"},
                          {SDL_SCANCODE_CAPSLOCK, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(ScancodeName(c.scancode), c.name) << c.scancode;
        // A key without an input name, here caps lock, yields an empty string, and there is
        // nothing to look up the other way.
        if (*c.name) {
            EXPECT_EQ(ScancodeOf(c.name), c.scancode) << c.name;
        }
    }
    // Names that are no keyboard key give 0, which is SDL_SCANCODE_UNKNOWN.
    EXPECT_EQ(ScancodeOf("pad a"), 0);
    EXPECT_EQ(ScancodeOf("no such key"), 0);
}

TEST(Render, DeviceClockReadsLocalTimeUnlessPinned) {
    TimeOfDay now = DeviceClock::Now();
    EXPECT_GE(now.hours, 0);
    EXPECT_LE(now.hours, 23);
    EXPECT_LE(now.minutes, 59);
    // Seconds may reach 60 because the C library's time fields allow for a leap second.
    EXPECT_LE(now.seconds, 60);
    DeviceClock::Pin(TimeOfDay{21, 5, 9});
    EXPECT_EQ(DeviceClock::Now(), (TimeOfDay{21, 5, 9}));
    // Passing no value releases the pin.
    DeviceClock::Pin(std::nullopt);
}
