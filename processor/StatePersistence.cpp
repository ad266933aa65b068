#include "ZQ418Processor.h"

void ZQ418Processor::getStateInformation (juce::MemoryBlock&) {}
void ZQ418Processor::setStateInformation (const void*, int) {}
