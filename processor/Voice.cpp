#include "Voice.h"

bool isVoiceFree (const Voice& v)
{
    return ! v.active && v.ampEnvelope.state == Envelope::State::idle && v.smoothedGain < 0.00001;
}
float polyBlepPulse (double, double, double) { return 0.0f; }
float renderVoiceSample (const VoiceRenderContext&, Voice&) { return 0.0f; }
void prepareVoiceForBlock (Voice&, int) {}
int findVoiceForNote (const std::array<Voice, numVoices>&, int) { return 0; }
