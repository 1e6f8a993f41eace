#pragma once

#include "data/BrowserKind.h"

// The codes of the database browser's state.

// What the browser shows on its left, by the main window's Database, Search and Container
// buttons.
enum class BrowserMode : int {
    Browse = 0, // the database tree
    Search = 1, // the search options
    Container = 2,
};

// The information panel above the contents list.
enum class InfoPanel : int {
    Container = -2,
    SearchResults = -1,
    Database = 0, // the focused tree node's, by the code of its kind
    Group = 1,
    Person = 2,
};

// What the container lists, by the ids of its filter's radio buttons.
enum class ListFilter : int {
    All = 0, // groups, persons and tests
    Groups = 1,
    Persons = 2,
    Tests = 3,
    CounterMovement = 4,
    Squat = 5,
    Drop = 6,
    Elasticity = 7,
    GDA = 8, // general data acquisitions
    Fatigue = 9,
};

// What a search looks for, by the entries of the search options' kind list.
enum class SearchKind : int {
    Any = 0, // groups, persons and tests
    Group = 1,
    Person = 2,
    Test = 3,
};

constexpr int Code(BrowserMode mode) {
    return static_cast<int>(mode);
}
constexpr int Code(InfoPanel panel) {
    return static_cast<int>(panel);
}
constexpr int Code(ListFilter filter) {
    return static_cast<int>(filter);
}
constexpr int Code(SearchKind kind) {
    return static_cast<int>(kind);
}

// The panel of a tree node of the kind (the tree holds the database, groups and persons; another
// kind keeps its code and shows none of the three).
constexpr InfoPanel InfoPanelOf(BrowserKind kind) {
    return static_cast<InfoPanel>(Code(kind));
}
// The filter of a radio button's id; an id that names no filter stays itself and lists nothing.
constexpr ListFilter ListFilterOf(int id) {
    return static_cast<ListFilter>(id);
}
// The search kind of an entry of the kind list; an index that names no kind (none chosen)
// stays itself and finds nothing.
constexpr SearchKind SearchKindOf(int index) {
    return static_cast<SearchKind>(index);
}
