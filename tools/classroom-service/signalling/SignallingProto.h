#pragma once

// The generated classroom message classes, package ProtoMsg.
#include "MemberModuleRoot.pb.h"
#include "TrailAmountModuleRoot.pb.h"
#include "TrailModuleRoot.pb.h"
#include "TrailRedisMoudleRoot.pb.h"
#include "WindowControlRoot.pb.h"
