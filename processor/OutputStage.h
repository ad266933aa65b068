#pragma once

// The two gain curves at the end of the block: the soft limit on the voice
// sum (which stays below 1 in magnitude) and the output stage after the
// effects (which stays within 1.2).
float softLimit (float x);
float outputStage (float x);
