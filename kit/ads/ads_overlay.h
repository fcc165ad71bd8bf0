#pragma once
// What a test-mode ad SDK puts on screen, built from ordinary UI objects on a canvas that
// sorts above the game: the banner strip, a full-screen interstitial with a close button, a
// rewarded video with its countdown and a close button, the consent dialog with accept and
// decline. It only mirrors AdsService's state; its buttons call the host's operations.
namespace kit {

class AdsHost;

class AdsOverlay {
public:
    explicit AdsOverlay(AdsHost& host);
    ~AdsOverlay();
    AdsOverlay(const AdsOverlay&) = delete;
    AdsOverlay& operator=(const AdsOverlay&) = delete;

    // Brings the objects in line with what the service shows now.
    void Sync();

private:
    AdsHost& host_;
};

}  // namespace kit
