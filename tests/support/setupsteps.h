#pragma once
namespace TestSupport {
// Adds a step that setUpTestEnvironment runs last (once HOME and the identity are set).
// Called from static initialisers of helpers linked into some tests.
void addSetUpStep(void (*step)());
}
