#include "ZQ418Processor.h"

void ZQ418Processor::getStateInformation (juce::MemoryBlock&) {}
void ZQ418Processor::setStateInformation (const void*, int) {}
std::unique_ptr<juce::XmlElement> ZQ418Processor::createStateXml() { return parameters.copyState().createXml(); }
void ZQ418Processor::applyStateXml (const juce::XmlElement&) {}
