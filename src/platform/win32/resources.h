#pragma once
// Identifiers of the resources in bingo.rc, shared by the resource script and the code.
#define kIconId 1
