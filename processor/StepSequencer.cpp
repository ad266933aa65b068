#include "ZQ418Processor.h"

void ZQ418Processor::triggerStep (int) {}
bool ZQ418Processor::nextStepSlides (int) { return false; }
