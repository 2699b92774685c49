/*
 * Runs the shared MovingRules typed tests against core::MemoryTree as the implementation.
 */
#include "core/MemoryTree.h"

#include "MovingRules.h"

INSTANTIATE_TYPED_TEST_SUITE_P(Memory, MovingRules, ::testing::Types<core::MemoryTree>);
