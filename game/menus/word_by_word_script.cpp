#include "game/menus/word_by_word_script.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/ui/text.h"

namespace game {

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
        for (const std::string& word : Words(sentence)) {
            if (textComp) textComp->text += word + " ";
            engine::Log::Info(word);
            co_await engine::WaitForSeconds{letterPause};
        }
        co_await engine::WaitForSeconds{sentencePause};
        SetLabel("");
    }
}

using engine::TypeBuilder;
SKY_COMPONENT(WordByWordScript) {
    b.Field("letterPause", &WordByWordScript::letterPause);
    b.Field("sentencePause", &WordByWordScript::sentencePause);
    b.Field("message", &WordByWordScript::message);
    b.Field("textComp", &WordByWordScript::textComp);
    b.Op("TypeText", &WordByWordScript::RunTypeText);
}

}  // namespace game
