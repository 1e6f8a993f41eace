#pragma once

#include "data/CKyvFElasticityTest.h"
#include "data/CKyvFGDATest.h"
#include "data/CKyvFTest.h"
#include "data/CKyvFlightContractionBaseline.h"

#include <list>
#include <map>

class CKyvPerson;

// The data manager's stored tests and baselines, keyed by the stored person they belong to.
// Tests are held by value in lists, so a pointer to a stored test (an elasticity test's parts)
// stays valid until that test is removed.
using CKyvFTestMap = std::map<CKyvPerson*, std::list<CKyvFTest>>;
using CKyvFElasticityTestMap = std::map<CKyvPerson*, std::list<CKyvFElasticityTest>>;
using CKyvFGDATestMap = std::map<CKyvPerson*, std::list<CKyvFGDATest>>;
using CKyvBaselineMap = std::map<CKyvPerson*, CKyvFlightContractionBaseline>;
