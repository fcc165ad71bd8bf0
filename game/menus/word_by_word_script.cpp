#include "game/menus/word_by_word_script.h"

#include <algorithm>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/ui/text.h"

namespace game {

// Typing appends word by word: with the room made at load, no word reallocates the label.
void WordByWordScript::OnLoaded() {
    size_t longest = 0;
    for (const std::string& s : message) longest = std::max(longest, s.size());
    if (textComp) textComp->text.reserve(longest + 1);
}

void WordByWordScript::Start() {
    if (!textComp) engine::Log::Error("WordByWordScript on " + gameObject().Path() + ": textComp is not set");
    SetLabel("");
    StartRoutine(TypeText());
}

std::vector<std::string> WordByWordScript::Words(const std::string& sentence) {
    std::vector<std::string> words(1);
    for (char c : sentence) {
        if (c == ' ') words.emplace_back();
        else words.back() += c;
    }
    return words;
}

void WordByWordScript::SetLabel(const std::string& text) {
    if (textComp) textComp->text = text;
}

engine::Routine WordByWordScript::TypeText() {
    const std::vector<std::string> sentences = message;  // the scene's list as it was at the start
    for (const std::string& sentence : sentences) {
        // The words as Words() cuts them, read in place: typing allocates nothing of its own.
        for (size_t from = 0;;) {
            size_t to = std::min(sentence.find(' ', from), sentence.size());
            std::string_view word(sentence.data() + from, to - from);
            if (textComp) textComp->text.append(word).append(" ");
            engine::Log::Info(word);
            co_await engine::WaitForSeconds{letterPause};
            if (to == sentence.size()) break;
            from = to + 1;
        }
        co_await engine::WaitForSeconds{sentencePause};
        SetLabel("");
    }
    for (const engine::Binding& b : onFinished) b.Invoke();
}

using engine::TypeBuilder;
SKY_COMPONENT(WordByWordScript) {
    b.Field("letterPause", &WordByWordScript::letterPause);
    b.Field("sentencePause", &WordByWordScript::sentencePause);
    b.Field("message", &WordByWordScript::message);
    b.Field("textComp", &WordByWordScript::textComp);
    b.Field("onFinished", &WordByWordScript::onFinished);
    b.Op("TypeText", &WordByWordScript::RunTypeText);
}

}  // namespace game
