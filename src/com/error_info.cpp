// The thread's error object (SetErrorInfo) filled from an Invoke's exception information.
#include "com/served_object.h"

namespace com {

void PublishErrorInfo(HRESULT hr, const EXCEPINFO &info) {
    ICreateErrorInfo *create = nullptr;
    // Only DISP_E_EXCEPTION is published; any other result, or a failed CreateErrorInfo, clears
    // the thread's error object.
    if (hr != DISP_E_EXCEPTION || FAILED(CreateErrorInfo(&create))) {
        SetErrorInfo(0, nullptr);
        return;
    }
    create->SetGUID(IID_IDispatch);
    create->SetDescription(info.bstrDescription);
    create->SetSource(info.bstrSource);
    IErrorInfo *error = nullptr;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void **>(&error)))) {
        // The thread's error object takes its own reference, so this one is released right after.
        SetErrorInfo(0, error);
        error->Release();
    } else {
        SetErrorInfo(0, nullptr);
    }
    create->Release();
}

}  // namespace com
