#pragma once
// A label that types out its sentences word by word, holds each finished sentence a while,
// clears it and goes on to the next; it ends empty after the last and does not loop, and then
// calls onFinished, so the box it types into need not stay up empty.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace engine {
class Text;
}

namespace game {

class WordByWordScript : public engine::Component {
public:
    float letterPause = 0.2f;    // seconds between words
    float sentencePause = 2.f;   // seconds a finished sentence stays up
    std::vector<std::string> message;
    engine::Handle<engine::Text> textComp;
    std::vector<engine::Binding> onFinished;  // once the last sentence has been cleared

    void OnLoaded() override;  // the label gets room for the longest sentence
    void Start() override;

    // A sentence's words: split at every blank, so two blanks in a row give an empty word.
    static std::vector<std::string> Words(const std::string& sentence);

    engine::Routine TypeText();
    // The routine as an operation for scene events.
    void RunTypeText() { StartRoutine(TypeText()); }

private:
    void SetLabel(const std::string& text);
};

}  // namespace game
