#include "ZQ418Processor.h"

int ZQ418Processor::getNumPrograms() { return 128; }
int ZQ418Processor::getCurrentProgram() { return currentProgram.load(); }
void ZQ418Processor::setCurrentProgram (int) {}
const juce::String ZQ418Processor::getProgramName (int) { return "-"; }
void ZQ418Processor::changeProgramName (int, const juce::String&) {}
void ZQ418Processor::handleAsyncUpdate() {}
