#include "ZQ418Processor.h"

int ZQ418Processor::findVoiceForNote (int note) { return ::findVoiceForNote (voices, note); }
void ZQ418Processor::voiceNoteOn (int, int, bool, bool) {}
void ZQ418Processor::voiceNoteOff (int) {}
