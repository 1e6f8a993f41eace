#include "data/CKyvTestref.h"

bool CKyvTestref::SetID(int id) {
    id_ = id;
    return true;
}

bool CKyvTestref::SetSoftware(const std::string& text) {
    software_ = text;
    return true;
}

bool CKyvTestref::SetTableName(const std::string& text) {
    tableName_ = text;
    return true;
}

bool CKyvTestref::SetCreated(classlib::DateTime value) {
    created_ = value;
    return true;
}
