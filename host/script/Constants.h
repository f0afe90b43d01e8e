#pragma once

class VariableStore;

// Empties the store and registers the "ZEL" constants (cursor shapes and
// move restrictions) as members of record type "typeZELConstants".
void RegisterConstants(VariableStore& store);
