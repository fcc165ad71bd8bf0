#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/device_clock.h"
#include "engine/platform/key_names.h"
#include "engine/platform/open_url.h"

using namespace engine;

TEST(Render, OpenUrlAcceptsOnlyPlainWebAddresses) {
    struct Case {
        const char* url;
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
    EXPECT_TRUE(IsSafeUrl("https://example.com/" + std::string(1900, 'a')));
    EXPECT_FALSE(IsSafeUrl("https://example.com/" + std::string(2000, 'a')));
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
    EXPECT_FALSE(OpenUrl("https://example.com/\x1b[2J"));
    SetUrlOpener(previous);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/rate"}));
    EXPECT_TRUE(log.Has("refused to open an unsafe address: file:///etc/passwd"));
    EXPECT_TRUE(log.Has("refused to open an unsafe address: https://example.com/?[2J")) << "controls are masked";
}

TEST(Render, SdlKeysMapToInputNames) {
    struct Case {
        int key;
        const char* name;
    };
    const Case cases[] = {{SDLK_a, "a"},           {SDLK_z, "z"},           {SDLK_0, "0"},
                          {SDLK_9, "9"},           {SDLK_SPACE, "space"},   {SDLK_RETURN, "return"},
                          {SDLK_ESCAPE, "escape"}, {SDLK_TAB, "tab"},       {SDLK_BACKSPACE, "backspace"},
                          {SDLK_LSHIFT, "left shift"}, {SDLK_RSHIFT, "right shift"}, {SDLK_LCTRL, "left ctrl"},
                          {SDLK_UP, "up"},         {SDLK_DOWN, "down"},     {SDLK_LEFT, "left"},
                          {SDLK_RIGHT, "right"},   {SDLK_F1, "f1"},         {SDLK_F12, "f12"},
                          {SDLK_KP_5, "[5]"},      {SDLK_CAPSLOCK, ""}};
    for (const Case& c : cases) EXPECT_EQ(KeyName(c.key), c.name) << c.key;
}

TEST(Render, DeviceClockReadsLocalTimeUnlessPinned) {
    TimeOfDay now = DeviceClock::Now();
    EXPECT_GE(now.hours, 0);
    EXPECT_LE(now.hours, 23);
    EXPECT_LE(now.minutes, 59);
    EXPECT_LE(now.seconds, 60);
    DeviceClock::Pin(TimeOfDay{21, 5, 9});
    EXPECT_EQ(DeviceClock::Now(), (TimeOfDay{21, 5, 9}));
    DeviceClock::Pin(std::nullopt);
}
