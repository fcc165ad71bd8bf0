#pragma once
// Opens a web page in the user's browser. Only plain http(s) addresses pass, and the opener
// gets the address as one argument: no shell ever sees it.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// http:// or https://, a host name (letters, digits, '-', '.', optional :port), then printable
// ASCII without spaces, quotes, backslashes or angle brackets; at most 2,000 characters.
bool IsSafeUrl(std::string_view url);

// False (and a logged warning) for an address that is not safe or cannot be handed over.
bool OpenUrl(std::string_view url);

// Replaces what OpenUrl does with a checked address (headless runs and tests record instead
// of starting a browser). An empty function restores xdg-open. Returns the previous one.
using UrlOpener = std::function<bool(const std::string& url)>;
UrlOpener SetUrlOpener(UrlOpener opener);

}  // namespace engine
