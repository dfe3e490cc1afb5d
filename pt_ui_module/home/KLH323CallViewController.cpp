#include "home/KLH323CallViewController.h"

#include "frame/PTModuleTrace.h"

KLH323CallViewController::KLH323CallViewController()
{
    pttrace::record("new KLH323CallViewController");
}

KLH323CallViewController::~KLH323CallViewController()
{
    pttrace::record("delete KLH323CallViewController");
}
