#pragma once
// Marks a serialised field that the editor shows read-only. It has no run-time behaviour.
struct ReadOnlyAttribute {};
