#include "ZQ418Processor.h"

void ZQ418Processor::processFx (juce::AudioBuffer<float>&) {}
