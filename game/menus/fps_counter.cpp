#include "game/menus/fps_counter.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"

namespace game {

using engine::Time;

void FPSCounter::Start() {
    m_FpsNextPeriod = float(Time::realtimeSinceStartup + fpsMeasurePeriod);
    m_Text = GetComponent<engine::Text>();
    if (!m_Text) engine::Log::Error("FPSCounter on " + gameObject().Path() + ": no Text on its object");
}

void FPSCounter::Update() {
    ++m_FpsAccumulator;
    if (Time::realtimeSinceStartup > m_FpsNextPeriod) {
        m_CurrentFps = int(float(m_FpsAccumulator) / fpsMeasurePeriod);
        m_FpsAccumulator = 0;
        m_FpsNextPeriod += fpsMeasurePeriod;
        if (m_Text) m_Text->text = Format(m_CurrentFps);
    }
}

std::string FPSCounter::Format(int fps) {
    std::string s = display;
    s.replace(s.find("{0}"), 3, std::to_string(fps));
    return s;
}

using engine::TypeBuilder;
SKY_COMPONENT(FPSCounter) {
    b.Field("m_FpsAccumulator", &FPSCounter::m_FpsAccumulator);
    b.Field("m_FpsNextPeriod", &FPSCounter::m_FpsNextPeriod);
    b.Field("m_CurrentFps", &FPSCounter::m_CurrentFps);
    b.Field("m_Text", &FPSCounter::m_Text);
}

}  // namespace game
